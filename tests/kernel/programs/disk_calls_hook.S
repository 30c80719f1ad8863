// DiskCall (C++ call): one BIOS disk or DOS absolute disk call. In: vector (13h, 25h or 26h), AX, CX, DX.
// For 25h and 26h the flags word those services leave on the stack is removed here. Out: the low word AX after the
// call, the high word its carry flag in bit 0 and, in bit 1, whether SP came back other than it was before.
        .code16
        .text
        .globl DiskCall
DiskCall:
        pushl %ebp
        pushl %ebx
        pushl %esi
        pushl %edi
        pushw %ds
        pushw %es
        movl %esp, %ebp
        movb 24(%ebp), %al
        movb %al, %cs:1f + 1
        jmp 0f
0:      movw %sp, %cs:DiskCallSp
        movw 28(%ebp), %ax
        movw 32(%ebp), %cx
        movw 36(%ebp), %dx
        movw $DiskCallBuffer, %bx
        pushw %cs
        popw %ds
1:      int $0x13
        pushf
        popw %si                                /* the call's flags */
        cmpb $0x13, %cs:1b + 1
        je 2f
        popw %di                                /* the word 25h and 26h leave */
2:      xorw %di, %di
        cmpw %sp, %cs:DiskCallSp
        je 3f
        movw $2, %di
3:      movw %cs:DiskCallSp, %sp
        andw $1, %si
        orw %di, %si
        movzwl %ax, %eax
        movzwl %si, %esi
        shll $16, %esi
        orl %esi, %eax
        popw %es
        popw %ds
        popl %edi
        popl %esi
        popl %ebx
        popl %ebp
        retl
DiskCallSp:
        .word 0
DiskCallBuffer:
        .fill 512, 1, 0
