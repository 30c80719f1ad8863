// INT 09h hook of KEYLOG: records every byte read from the keyboard port, then chains to the old handler.
//
// KeyLogHook: entered as INT 09h. Changes no register; keeps the first KeyLogCapacity codes in KeyLogCodes (in the
// code segment, so no data segment is needed) and counts them in KeyLogCount; jumps to KeyLogOldVector.
    .code16
    .section .text.KeyLogHook, "ax"
    .globl KeyLogHook, KeyLogCount, KeyLogCodes, KeyLogOldVector
    .set KeyLogCapacity, 64
KeyLogHook:
    pushw   %ax
    pushw   %bx
    inb     $0x60, %al
    movw    %cs:KeyLogCount, %bx
    cmpw    $KeyLogCapacity, %bx
    jae     1f
    movb    %al, %cs:KeyLogCodes(%bx)
    incw    %cs:KeyLogCount
1:  popw    %bx
    popw    %ax
    ljmp    *%cs:KeyLogOldVector

KeyLogOldVector:
    .word   0, 0
KeyLogCount:
    .word   0
KeyLogCodes:
    .fill   KeyLogCapacity, 1, 0
