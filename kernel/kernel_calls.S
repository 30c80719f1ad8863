// The C++ side's calls into the kernel, above the resident boundary: they run only while the program is in memory
// (at start-up, or during a popup, when the kernel may live in another segment).
#include "kernel/kernel_asm.h"
        .code16
        .text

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

/* KernelFirstImage (C++ call). The first image once SwapMedium is set: written to slot 0 by the medium's Move
   (nothing for Medium_None), or a new hidden swap file holding the image in both slots. Preserves the C++
   registers; halts on failure. */
        .globl KernelFirstImage
KernelFirstImage:
        pushal
        pushw %ds
        pushw %es
        cld
        cmpb $Medium_File, K(SwapMedium)
        jne 1f
        call CreateSwapFile
        jmp 2f
1:      movb $ToMedium, %dl
        xorb %bl, %bl
        call MoveImage
2:      popw %es
        popw %ds
        popal
        retl
