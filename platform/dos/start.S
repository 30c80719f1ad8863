// Program entry: sets up the data segment and stack, clears the bss, runs the constructors and calls main.
//
// Expects (from DOS and the MZ header): CS:IP = _start, SS = the data segment, DS = ES = PSP.
// Leaves for main: DS = ES = SS = the data segment, ESP = __stack_top with its high word 0, DF clear, bss zeroed.
// When main returns, the program ends through INT 21h AH=4Ch with main's result as the exit code.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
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
