// Program entry: checks the processor, sets up the data segment and stack, clears the bss, runs the constructors and
// calls main.
//
// Expects (from DOS and the MZ header): CS:IP = _start, SS = the data segment, DS = ES = PSP.
// On an 8086, 80186 or 286 it writes ProcessorMessage (CS offset, "$"-terminated; a program may define its own, the
// default is below) through INT 21h AH=09h and ends with exit code 1, before anything else runs: the rest of every
// program uses 386 instructions.
// Leaves for main: DS = ES = SS = the data segment, ESP = __stack_top with its high word 0, DF clear, bss zeroed.
// When main returns, the program ends through INT 21h AH=4Ch with main's result as the exit code.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    // With 8086 instructions only: FLAGS bits 12-15 always read 1 on an 8086 or 80186, always 0 on a 286 in real
    // mode; a 386 keeps what is written there.
    .arch i8086
    pushfw
    pushfw
    popw    %ax
    andw    $0x0FFF, %ax
    pushw   %ax
    popfw
    pushfw
    popw    %ax
    andw    $0xF000, %ax
    cmpw    $0xF000, %ax
    je      1f
    movw    $0x7000, %ax
    pushw   %ax
    popfw
    pushfw
    popw    %ax
    testw   $0x7000, %ax
    jnz     2f
1:  popfw
    pushw   %cs
    popw    %ds
    movw    $ProcessorMessage, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4C01, %ax
    int     $0x21
2:  popfw
    .arch generic32
    movw    %ss, %ax
    movw    %ax, %ds
    movw    %ax, %es
    cli
    movl    $__stack_top, %esp
    sti
    cld
    movw    $__bss_start, %di
    movw    $__bss_end, %cx
    subw    %di, %cx
    xorb    %al, %al
    rep stosb
    movw    $__init_array_start, %si
1:  cmpw    $__init_array_end, %si
    jae     2f
    calll   *(%si)
    addw    $4, %si
    jmp     1b
2:  calll   main
    movb    $0x4C, %ah
    int     $0x21

    .section .text.start.message, "ax"
    .weak   ProcessorMessage
ProcessorMessage:
    .ascii  "This program needs an 80386 or better\r\n$"
