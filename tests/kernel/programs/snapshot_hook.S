// SNAP's resident keyboard hook. In: keyboard interrupt. On the F11 make code the key is consumed and the screen is
// written to SNAPnn.BIN (nn counting from 00) as a screen dump of 80 x 25 cells: columns, rows, cursor
// column and row, then 4000 bytes from B800:0000.
// Every other key goes on to the previous handler untouched.
        .code16
        .section .kernel, "ax", @progbits
        .globl SnapshotHook, SnapshotPrevious
SnapshotHook:
        pushw %ax
        inb $0x60, %al
        cmpb $0x57, %al
        je 1f
        popw %ax
        ljmp *%cs:SnapshotPrevious
1:      movb $0x20, %al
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
        pushw %ds
        pushw %es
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
        incb %cs:SnapshotName + 5
        cmpb $'9' + 1, %cs:SnapshotName + 5
        jne 9f
        movb $'0', %cs:SnapshotName + 5
        incb %cs:SnapshotName + 4
9:      popw %es
        popw %ds
        popw %dx
        popw %cx
        popw %bx
        popw %ax
        iret
SnapshotPrevious:
        .long 0
SnapshotHeader:
        .long 0
SnapshotName:
        .asciz "SNAP00.BIN"
