// The software-interrupt call behind Interrupt() and the far call behind FarCall(): loads the registers of one
// record, issues INT n or a far call, stores every register and the flags in another record.
//
// InterruptCall (regparm(3)): EAX = interrupt number, EDX = near pointer to the input Registers,
// ECX = near pointer to the output Registers (may equal the input). Expects DS = ES = SS = the data segment.
// FarCallStub (regparm(3)): the same with EAX = the routine's far address (segment in the high word).
// The INT or call starts with the input record's carry, parity, auxiliary, zero, sign and overflow flags (for
// services that only change some of them, or the "set carry, call, test carry" idiom) and the caller's interrupt
// flag. Preserves EBX, ESI, EDI, EBP, DS and ES; the INT or call instruction is patched in, so the code must be
// writable (it is, in real mode).
// Registers layout: eax 0, ebx 4, ecx 8, edx 12, esi 16, edi 20, ebp 24, ds 28, es 30, flags 32.
    .code16
    .section .text.InterruptCall, "ax"
    .globl InterruptCall, FarCallStub
FarCallStub:
    movb    $0x9A, %cs:.Lcall               /* lcall segment:offset */
    movl    %eax, %cs:.Lcall + 1
    jmp     .Lcommon
InterruptCall:
    movb    %al, %ah                        /* int n, then a jump to the end of the five bytes */
    movb    $0xCD, %al
    movw    %ax, %cs:.Lcall
    movw    $0x01EB, %cs:.Lcall + 2
.Lcommon:
    pushl   %ebp
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    pushw   %ds
    pushw   %es
    jmp     1f                              /* the patched instruction is fetched anew */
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
.Lcall:
    .byte   0xCD, 0, 0xEB, 0x01, 0x90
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
