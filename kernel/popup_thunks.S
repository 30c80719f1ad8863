// Far entries and far calls of the non-resident program around the kernel: the popup procedure, the popup's
// critical-error handler, the pop-down from any depth, and the far call to a resident copy.
#include "kernel/kernel_asm.h"
        .code16
        .text

/* PopupThunk (PopupProc). Far call from Activate on the program's stack, DS = ES = SS = data segment. Makes the
   run time's vectors live around PopupEntry and returns far. */
        .globl PopupThunk
PopupThunk:
        calll SwapRuntimeVectors
        calll PopupEntryFromKernel
        calll SwapRuntimeVectors
        lret

/* KernelPopDownNow (C++ call, never returns). Puts the interrupted system's vectors back and continues with the
   pop-down in the kernel's segment (KernelSegment), abandoning the program's stack at its current depth. */
        .globl KernelPopDownNow
KernelPopDownNow:
        movw %ss, %ax
        movw %ax, %ds
        movw %ax, %es
        calll SwapRuntimeVectors
        pushw KernelSegment
        pushw $PopDown
        lret                            /* to PopDown, wherever the kernel lives */

/* IgnoreBreak (INT 1Bh and 23h during a popup, when this code is in memory): does nothing. */
        .globl IgnoreBreak
IgnoreBreak:
        iret

/* PopupCriticalError (INT 24h during a popup). In: DI = DOS critical-error code. Sets the run time's I/O result to
   150 + (DI and 1Fh) and answers ignore: AL = 0, every other register unchanged. Runs on DOS's stack, so only a
   register-argument C++ setter with no stack data is called, with DS = ES = data segment and ESP's high word 0. */
        .globl PopupCriticalError
PopupCriticalError:
        sti
        pushl %eax
        pushl %ecx
        pushl %edx
        pushw %ds
        pushw %es
        pushl %esp
        movzwl %sp, %esp
        movw %cs, %ax
        addw $__code_paragraphs, %ax    /* the data segment follows the code */
        movw %ax, %ds
        movw %ax, %es
        movw %di, %ax
        andw $0x1F, %ax
        addw $150, %ax
        movzwl %ax, %eax
        pushl %eax
        calll ReportCriticalError
        popl %eax
        popl %esp
        popw %es
        popw %ds
        popl %edx
        popl %ecx
        popl %eax
        movb $0, %al
        iret

/* CallRemoteEntry (C++ call): far call of a resident copy's RemoteEntry at `entry` with the code pushed as its
   one word argument; returns DX:AX. */
        .globl CallRemoteEntry
CallRemoteEntry:
        pushl %ebp
        pushl %ebx
        pushl %esi
        pushl %edi
        pushw %ds
        pushw %es
        movl %esp, %ebp
        pushw 28(%ebp)
        lcall *24(%ebp)
        popw %es
        popw %ds
        shll $16, %edx
        movw %ax, %dx
        movl %edx, %eax
        popl %edi
        popl %esi
        popl %ebx
        popl %ebp
        retl
