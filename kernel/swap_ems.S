// EMS pages as a swap medium: their resident routines. They are allocated in kernel/swap_ems.cpp.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* EmsMoveSlot. Slot BL starts at logical page BL times EmsPagesPerImage. */
        .globl EmsMoveSlot
EmsMoveSlot:
        movzbw %bl, %bx
        imulw K(EmsPagesPerImage), %bx

/* EmsTransfer. In: DL = ToMedium or FromMedium, BX = first logical page. Moves SwapLength bytes through physical
   page 0, one 16 KB page at a time; the page map is saved before and restored after. Clobbers AX, BX, ECX, DX,
   SI, DI, BP, DS, ES. */
EmsTransfer:
        movl K(SwapLength), %ecx
        movl %ecx, K(Remaining)
        movb %dl, %cl
        movb $0x47, %ah
        movw K(MemHandle), %dx
        int $0x67
        testb %ah, %ah
        jnz SwapFailure
        movb %cl, %dl
        movw K(SwapStart + 2), %bp      /* memory segment; the offset stays */
1:      movw $0x4400, %ax
        pushw %dx
        movw K(MemHandle), %dx
        int $0x67
        popw %dx
        testb %ah, %ah
        jnz SwapFailure
        movl K(Remaining), %ecx
        cmpl $16384, %ecx
        jb 2f
        movl $16384, %ecx
2:      subl %ecx, K(Remaining)
        movw %bp, %ds                   /* DS:SI the memory, ES:DI the page; the other way round from the medium */
        movw K(SwapStart), %si
        movw K(EmsFrame), %es
        xorw %di, %di
        cmpb $ToMedium, %dl
        je 4f
        pushw %ds
        pushw %es
        popw %ds
        popw %es
        xchgw %si, %di
4:      shrw $1, %cx
        rep movsw
        jnc 5f
        movsb
5:      incw %bx
        addw $0x400, %bp
        cmpl $0, K(Remaining)
        jne 1b
        movb $0x48, %ah
        movw K(MemHandle), %dx
        int $0x67
        ret

/* EmsRelease. Deallocates the pages (EMS function 45h). */
        .globl EmsRelease
EmsRelease:
        movb $0x45, %ah
        movw K(MemHandle), %dx
        int $0x67
        ret
