// The run time's own handlers for the vectors it takes over while the program runs.
    .code16

// INT 00h, divide error. Entered from anywhere in the program: loads DS = SS = the program's data segment (the
// paragraph after the code) and the top of the program's stack, then calls DivideErrorExit, which does not return.
    .section .text.DivideErrorEntry, "ax"
    .globl DivideErrorEntry
DivideErrorEntry:
    cli
    movw    %cs, %ax
    addw    $__code_paragraphs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movw    %ax, %ss
    movl    $__stack_top, %esp
    sti
    cld
    calll   DivideErrorExit

// INT 1Bh (BIOS Ctrl-Break) and INT 23h (DOS Ctrl-C): ignored; DOS goes on with the interrupted call.
// Changes nothing.
    .section .text.BreakEntry, "ax"
    .globl BreakEntry
BreakEntry:
    iret

// INT 24h, DOS critical error: answers "fail" (AL = 3) without asking, so the DOS call returns an error and the
// I/O result gets set. Changes AL only.
    .section .text.CriticalErrorEntry, "ax"
    .globl CriticalErrorEntry
CriticalErrorEntry:
    movb    $3, %al
    iret
