// INSTWIN's INT 21h hook, which holds the resident program's keep call for WindowCheck (install_window.cpp).
        .code16
        .text
        .globl WindowDosHook, WindowDosPrevious

/* WindowDosHook (INT 21h). In: AH = function. The first keep call (AH = 31h) is held: with every register saved,
   on a stack of its own, DS = ES = SS = the data segment and interrupts enabled, WindowCheck runs. Then that call,
   like every other, goes on to the previous handler with registers and stack as received, interrupts disabled. */
WindowDosHook:
        cmpb $0x31, %ah
        jne 9f
        cmpb $0, %cs:WindowHeld
        jne 9f
        movb $1, %cs:WindowHeld
        pushal
        pushw %ds
        pushw %es
        movw %sp, %cs:WindowCallerStack
        movw %ss, %cs:WindowCallerStack + 2
        movw %cs, %ax
        addw $__code_paragraphs, %ax
        movw %ax, %ss
        movl $WindowStackTop, %esp
        movw %ax, %ds
        movw %ax, %es
        cld
        sti
        calll WindowCheck
        cli
        lssw %cs:WindowCallerStack, %sp
        popw %es
        popw %ds
        popal
9:      ljmp *%cs:WindowDosPrevious

WindowDosPrevious:
        .long 0
WindowCallerStack:
        .long 0
WindowHeld:
        .byte 0

        .section .bss.WindowStack, "aw", @nobits
        .balign 4
        .space 2048
WindowStackTop:
