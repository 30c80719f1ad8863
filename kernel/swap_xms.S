// An XMS block as a swap medium: its resident routines. It is allocated in kernel/swap_xms.cpp.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* XmsMoveSlot. Slot BL lies at offset BL times SwapLength in the block. */
        .globl XmsMoveSlot
XmsMoveSlot:
        movzbl %bl, %ebx
        imull K(SwapLength), %ebx

/* XmsTransfer. In: DL = ToMedium or FromMedium, EBX = offset in the XMS block. The whole image in one move (its
   length was filled in by AllocateXms): the memory side (handle 0, SwapStart) is the source going to the medium,
   the destination coming from it. Clobbers EAX, SI, DI, DS. */
XmsTransfer:
        pushw %cs
        popw %ds
        movw $KernelBlock + KB_XmsMove + XM_SourceHandle, %si
        movw $KernelBlock + KB_XmsMove + XM_DestinationHandle, %di
        .if ToMedium
        .error "XmsTransfer takes ToMedium for 0"
        .endif
        testb %dl, %dl
        jz 1f
        xchgw %si, %di
1:      movw $0, (%si)
        movl K(SwapStart), %eax
        movl %eax, 2(%si)
        movw K(MemHandle), %ax
        movw %ax, (%di)
        movl %ebx, 2(%di)
        movw $KernelBlock + KB_XmsMove, %si
        movb $0x0B, %ah
        lcall *K(XmsEntry)
        cmpw $1, %ax                    /* the driver answers 1 for success, 0 for failure: carry when 0 */
        ret

/* XmsRelease. Frees the block (XMS function 0Ah). */
        .globl XmsRelease
XmsRelease:
        movb $0x0A, %ah
        movw K(MemHandle), %dx
        lcall *K(XmsEntry)
        ret
