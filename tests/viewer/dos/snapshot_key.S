/* Keyboard hook of the popup test program: the make code of F2 copies the visible text page (80 x 25 cells at
   B800:0000) into the next of the hidden pages 1 to 7 of the same adapter, then the key goes on to the old handler.
   The viewer ignores F2, so the test can take pictures of the screen while a popup is up. */
        .code16
        .text

/* SnapshotKeyHook (INT 09h). In: nothing. Preserves every register and flag it does not pass on; chains to the
   handler in SnapshotOldVector, which reads the key and returns from the interrupt. */
        .globl SnapshotKeyHook
SnapshotKeyHook:
        pushw %ax
        inb $0x60, %al
        cmpb $0x3C, %al
        jne 2f
        pushw %cx
        pushw %si
        pushw %di
        pushw %ds
        pushw %es
        movw %cs:SnapshotCount, %ax
        cmpw $7, %ax
        jae 1f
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
1:      popw %es
        popw %ds
        popw %di
        popw %si
        popw %cx
2:      popw %ax
        ljmp *%cs:SnapshotOldVector

        .globl SnapshotCount
SnapshotCount:
        .word 0
        .globl SnapshotOldVector
SnapshotOldVector:
        .word 0, 0
