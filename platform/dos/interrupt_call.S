// The software-interrupt call behind Interrupt(): loads the registers of one record, issues INT n, stores every
// register and the flags in another record.
//
// InterruptCall (regparm(3)): EAX = interrupt number, EDX = near pointer to the input Registers,
// ECX = near pointer to the output Registers (may equal the input). Expects DS = ES = SS = the data segment.
// The INT starts with the input record's carry, parity, auxiliary, zero, sign and overflow flags (for services
// that only change some of them, or the "set carry, call, test carry" idiom) and the caller's interrupt flag.
// Preserves EBX, ESI, EDI, EBP, DS and ES; the interrupt number is patched into the INT instruction, so the code
// must be writable (it is, in real mode).
// Registers layout: eax 0, ebx 4, ecx 8, edx 12, esi 16, edi 20, ebp 24, ds 28, es 30, flags 32.
    .code16
    .section .text.InterruptCall, "ax"
    .globl InterruptCall
InterruptCall:
    pushl   %ebp
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    pushw   %ds
    pushw   %es
    movb    %al, %cs:.Lnumber
    jmp     1f
1:  pushl   %ecx
    movl    %edx, %ebx
    pushfw
    popw    %ax
    andw    $0x0200, %ax
    movw    32(%ebx), %dx
    andw    $0x08D5, %dx
    orw     %dx, %ax
    pushw   %ax
    movl    0(%ebx), %eax
    movl    8(%ebx), %ecx
    movl    12(%ebx), %edx
    movl    16(%ebx), %esi
    movl    20(%ebx), %edi
    movl    24(%ebx), %ebp
    movw    30(%ebx), %es
    pushw   28(%ebx)
    movl    4(%ebx), %ebx
    popw    %ds
    popfw
    .byte   0xCD
.Lnumber:
    .byte   0
    pushfw
    pushw   %ds
    pushl   %ebx
    movw    %ss, %bx
    movw    %bx, %ds
    movl    8(%esp), %ebx
    movl    %eax, 0(%ebx)
    movl    %ecx, 8(%ebx)
    movl    %edx, 12(%ebx)
    movl    %esi, 16(%ebx)
    movl    %edi, 20(%ebx)
    movl    %ebp, 24(%ebx)
    movw    %es, 30(%ebx)
    popl    %eax
    movl    %eax, 4(%ebx)
    popw    %ax
    movw    %ax, 28(%ebx)
    popw    %ax
    movw    %ax, 32(%ebx)
    addl    $4, %esp
    popw    %es
    popw    %ds
    popl    %edi
    popl    %esi
    popl    %ebx
    popl    %ebp
    retl
