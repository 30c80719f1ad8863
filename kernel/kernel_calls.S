// The C++ side's calls into the kernel, above the resident boundary: they run only while the program is in memory
// (at start-up, or during a popup, when the kernel may live in another segment).
#include "kernel/kernel_asm.h"
        .code16
        .text

        .set WriteFile, 0x40
        .set ToMedium, 0

/* KernelCheckVideoMode (C++ call): CheckVideoMode. */
        .globl KernelCheckVideoMode
KernelCheckVideoMode:
        call CheckVideoMode
        retl

/* KernelCanRemove (C++ call): CanRemove in the kernel's segment (KernelSegment), its result zero-extended to EAX.
   CanRemove returns near: onto FarReturn, the kernel's far return, which comes back here. */
        .globl KernelCanRemove
KernelCanRemove:
        pushw %cs
        pushw $1f
        pushw $FarReturn
        pushw KernelSegment
        pushw $CanRemove
        lret
1:      movzwl %ax, %eax
        retl

/* KernelFirstImage (C++ call). The first image after the medium flags are set: nothing, XMS or EMS slot 0, or a
   new hidden swap file holding the image in both slots. Preserves the C++ registers; halts on failure. */
        .globl KernelFirstImage
KernelFirstImage:
        pushal
        pushw %ds
        pushw %es
        cld
        testw $F_NothingSwapped, K(Flags)
        jnz 9f
        testw $(F_SwapToXms | F_SwapToEms), K(Flags)
        jz 1f
        movb $ToMedium, %dl
        xorb %bl, %bl
        call MoveImage
        jmp 9f
1:      movw K(OwnPsp), %ds
        movb $0x3C, %ah
        movw $0x06, %cx
        movw $PSP_SwapFileName, %dx
        int $0x21
        jc SwapFailure
        movw %ax, K(SwapHandle)
        movb $WriteFile, %ah
        call DiskTransfer
        movb $WriteFile, %ah
        call DiskTransfer
        call CloseSwapFile
9:      popw %es
        popw %ds
        popal
        retl
