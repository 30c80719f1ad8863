/* BIOS keyboard hook of the popup test program: when a program reads the key F2 (INT 16h AH=00h or 10h), the visible
   text page (80 x 25 cells at B800:0000) is first copied into the next of the hidden pages 1 to 7 of the same
   adapter. The reader has then handled every key before F2, so the picture shows what those keys did; the viewer
   ignores F2 itself. */
        .code16
        .text

/* SnapshotKeyHook (INT 16h). In and out: as the BIOS keyboard service in SnapshotOldVector, which it calls; a key
   read returns through IRET with the caller's flags. Preserves every register the service does not return. */
        .globl SnapshotKeyHook
SnapshotKeyHook:
        cmpb $0x00, %ah
        je 1f
        cmpb $0x10, %ah
        je 1f
        ljmp *%cs:SnapshotOldVector
1:      pushf
        lcall *%cs:SnapshotOldVector
        cmpb $0x3C, %ah
        jne 3f
        pushw %ax
        pushw %cx
        pushw %si
        pushw %di
        pushw %ds
        pushw %es
        movw %cs:SnapshotCount, %ax
        cmpw $7, %ax
        jae 2f
        incw %ax
        movw %ax, %cs:SnapshotCount
        shlw $12, %ax
        movw %ax, %di
        movw $0xB800, %ax
        movw %ax, %ds
        movw %ax, %es
        xorw %si, %si
        movw $2000, %cx
        cld
        rep movsw
2:      popw %es
        popw %ds
        popw %di
        popw %si
        popw %cx
        popw %ax
3:      iret

        .globl SnapshotCount
SnapshotCount:
        .word 0
        .globl SnapshotOldVector
SnapshotOldVector:
        .word 0, 0
