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
   page 0, one 16 KB page at a time; the page map is saved before and restored after (the restore's status is not
   examined). Clobbers AX, BX, ECX, ESI, DI, BP, DS, ES. */
EmsTransfer:
        movb $0x47, %ah
        call EmsCall
        jc 9f
        movl K(SwapLength), %esi        /* bytes still to move */
        movw K(SwapStart + 2), %bp      /* memory segment; the offset stays */
1:      movw $0x4400, %ax
        call EmsCall
        jc 9f
        movl $16384, %ecx
        cmpl %ecx, %esi
        jae 2f
        movl %esi, %ecx
2:      subl %ecx, %esi
        pushl %esi
        movw %bp, %ds                   /* DS:SI the memory, ES:DI the page; the other way round from the medium */
        movw K(SwapStart), %si
        movw K(EmsFrame), %es
        xorw %di, %di
        .if ToMedium
        .error "EmsTransfer takes ToMedium for 0"
        .endif
        testb %dl, %dl
        jz 4f
        pushw %ds
        pushw %es
        popw %ds
        popw %es
        xchgw %si, %di
4:      shrw $1, %cx
        rep movsw
        jnc 5f
        movsb
5:      popl %esi
        incw %bx
        addw $0x400, %bp
        testl %esi, %esi
        jnz 1b
        movb $0x48, %ah
        call EmsCall
        clc
9:      ret

/* EmsRelease. Deallocates the pages (EMS function 45h). */
        .globl EmsRelease
EmsRelease:
        movb $0x45, %ah

/* EmsCall. In: AH = EMS function, AL and BX for it. Calls it for MemHandle. Out: carry set when its status (AH)
   was not 0. Clobbers AX; preserves DX. */
EmsCall:
        pushw %dx
        movw K(MemHandle), %dx
        int $0x67
        popw %dx
        negb %ah                        /* carry when the status is not 0 */
        ret
