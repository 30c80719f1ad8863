// SNAP's resident hooks.
// SnapshotHook (INT 09h). On the F11 make code the key is consumed and the screen is written to SNAPnn.BIN (nn
// counting from 00, after 99 from 00 again) as a screen dump of 80 x 25 cells: columns, rows, cursor column and row,
// then 4000 bytes from B800:0000. On the F12 make code the key is consumed and the two status rows kept by
// SnapshotDosHook are written to SWAPROWS.BIN (160 bytes each, "Swapping in..." first). On the F8 make code the key
// is consumed and the memory above SNAP is written to MEMnn.BIN (counted as SNAPnn.BIN): the segment where it
// starts (a word), then 160 KB from there; while a popup is up that holds the resident program's image, its data
// and heap. Every other key goes on to the previous handler.
// SnapshotDosHook (INT 21h). Before each file read or write (AH = 3Fh, 40h) it keeps a copy of the top screen row
// when that row shows "Swapping in..." or "Swapping out...". Then the call goes on untouched.
        .code16
        .section .kernel, "ax", @progbits
        .globl SnapshotHook, SnapshotPrevious, SnapshotDosHook, SnapshotDosPrevious
SnapshotHook:
        pushw %ax
        inb $0x60, %al
        cmpb $0x57, %al
        je 1f
        cmpb $0x58, %al
        je 1f
        cmpb $0x42, %al
        je 1f
        popw %ax
        ljmp *%cs:SnapshotPrevious
1:      movb %al, %cs:SnapshotKey
        movb $0x20, %al
        outb %al, $0x20
        inb $0x61, %al
        movb %al, %ah
        orb $0x80, %al
        outb %al, $0x61
        movb %ah, %al
        outb %al, $0x61
        sti
        pushw %bx
        pushw %cx
        pushw %dx
        pushw %si
        pushw %ds
        pushw %es
        cmpb $0x58, %cs:SnapshotKey
        je 5f
        cmpb $0x42, %cs:SnapshotKey
        je 6f
        movw $0x40, %ax
        movw %ax, %ds
        movw $0x1950, %cs:SnapshotHeader        /* 80 columns, 25 rows */
        movw 0x50, %ax
        movw %ax, %cs:SnapshotHeader + 2
        pushw %cs
        popw %ds
        movb $0x3C, %ah
        xorw %cx, %cx
        movw $SnapshotName, %dx
        int $0x21
        jc 9f
        movw %ax, %bx
        movb $0x40, %ah
        movw $4, %cx
        movw $SnapshotHeader, %dx
        int $0x21
        movw $0xB800, %ax
        movw %ax, %ds
        movb $0x40, %ah
        movw $4000, %cx
        xorw %dx, %dx
        int $0x21
        movb $0x3E, %ah
        int $0x21
        movw $SnapshotName + 4, %si
        call NextNumber
        jmp 9f
5:      pushw %cs
        popw %ds
        movb $0x3C, %ah
        xorw %cx, %cx
        movw $SwapRowsName, %dx
        int $0x21
        jc 9f
        movw %ax, %bx
        movb $0x40, %ah
        movw $320, %cx
        movw $SwapRowIn, %dx
        int $0x21
        movb $0x3E, %ah
        int $0x21
        jmp 9f
6:      pushw %cs
        popw %ds
        movb $0x3C, %ah
        xorw %cx, %cx
        movw $MemoryName, %dx
        int $0x21
        jc 9f
        movw %ax, %bx
        movw $ResidentBoundary + 15, %ax        /* SNAP's resident part ends at CS + its paragraphs */
        shrw $4, %ax
        movw %cs, %dx
        addw %dx, %ax
        movw %ax, %cs:MemoryStart
        movb $0x40, %ah
        movw $2, %cx
        movw $MemoryStart, %dx
        int $0x21
        movw %cs:MemoryStart, %ax
        movw $5, %cs:MemoryChunks               /* 5 x 32 KB */
7:      movw %ax, %ds
        movb $0x40, %ah
        movw $0x8000, %cx
        xorw %dx, %dx
        int $0x21
        movw %ds, %ax
        addw $0x800, %ax
        decw %cs:MemoryChunks
        jnz 7b
        movb $0x3E, %ah
        int $0x21
        movw $MemoryName + 3, %si
        call NextNumber
9:      popw %es
        popw %ds
        popw %si
        popw %dx
        popw %cx
        popw %bx
        popw %ax
        iret

// NextNumber: counts the two decimal digits at CS:SI up by one, from 99 back to 00. Changes nothing else.
NextNumber:
        incb %cs:1(%si)
        cmpb $'9' + 1, %cs:1(%si)
        jne 1f
        movb $'0', %cs:1(%si)
        incb %cs:(%si)
        cmpb $'9' + 1, %cs:(%si)
        jne 1f
        movb $'0', %cs:(%si)
1:      retw

SnapshotDosHook:
        cmpb $0x3F, %ah
        je 1f
        cmpb $0x40, %ah
        je 1f
        ljmp *%cs:SnapshotDosPrevious
1:      pushw %ax
        pushw %cx
        pushw %si
        pushw %di
        pushw %ds
        pushw %es
        movw $0xB800, %si
        movw %si, %ds
        cmpw $0x7053, 8                         /* "S" in attribute 70h in the fifth cell */
        jne 9f
        movb 26, %al                            /* "i" of in, "o" of out */
        pushw %cs
        popw %es
        movw $SwapRowIn, %di
        cmpb $'i', %al
        je 2f
        movw $SwapRowOut, %di
        cmpb $'o', %al
        jne 9f
2:      xorw %si, %si
        movw $80, %cx
        cld
        rep movsw
9:      popw %es
        popw %ds
        popw %di
        popw %si
        popw %cx
        popw %ax
        ljmp *%cs:SnapshotDosPrevious

SnapshotPrevious:
        .long 0
SnapshotDosPrevious:
        .long 0
SnapshotKey:
        .byte 0
SnapshotHeader:
        .long 0
SnapshotName:
        .asciz "SNAP00.BIN"
SwapRowsName:
        .asciz "SWAPROWS.BIN"
MemoryName:
        .asciz "MEM00.BIN"
MemoryStart:
        .word 0
MemoryChunks:
        .word 0
SwapRowIn:
        .fill 160, 1, 0
SwapRowOut:
        .fill 160, 1, 0
