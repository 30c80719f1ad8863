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

// INT 23h and INT 1Bh for a program that stops on Ctrl-C and Ctrl-Break: each notes that it came in BreaksNoted (bit
// 0: DOS found a Ctrl-C and showed "^C"; bit 1: the BIOS saw Ctrl-Break) and returns, so that DOS goes on with the
// call it was in and no DOS call is ever cut short; the program stops at a point of its own. Changes nothing else.
    .section .text.BreakNoteEntry, "ax"
    .globl DosBreakNoteEntry
    .globl BiosBreakNoteEntry
DosBreakNoteEntry:
    pushw   %ax
    movb    $1, %al
    jmp     1f
BiosBreakNoteEntry:
    pushw   %ax
    movb    $2, %al
1:  pushw   %ds
    pushw   %ax
    movw    %cs, %ax
    addw    $__code_paragraphs, %ax
    movw    %ax, %ds
    popw    %ax
    orb     %al, BreaksNoted
    popw    %ds
    popw    %ax
    iret

// INT 24h, DOS critical error: answers "fail" (AL = 3) without asking, so the DOS call returns an error and the
// I/O result gets set. Changes AL only.
    .section .text.CriticalErrorEntry, "ax"
    .globl CriticalErrorEntry
CriticalErrorEntry:
    movb    $3, %al
    iret
