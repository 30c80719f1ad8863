// The swap file as a swap medium: its resident routines (the status row shown while it works) and its creation
// with the first image.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

        .set WriteFile, 0x40

/* FileOpen. The status row shows the direction; the file gets normal attributes and is opened for reading and
   writing. A file that cannot be opened (deleted by the user, say) refuses a swap-in with carry set, the top row put
   back; swapping out it is a swap failure. */
        .globl FileOpen
FileOpen:
        call SaveTopRow
        movw $SwapOutMessage, %si
        movw $SwapOutMessageLength, %cx
        testb %bl, %bl
        jz 1f
        movw $SwapInMessage, %si
        movw $SwapInMessageLength, %cx
1:      call ShowSwapMessage
        movw K(OwnPsp), %ds
        movw $0x4301, %ax
        xorw %cx, %cx
        movw $PSP_SwapFileName, %dx
        int $0x21
        jc 2f
        movw $0x3D02, %ax
        int $0x21
        jc 2f
        movw %ax, K(SwapHandle)
        ret
2:      testb %bl, %bl                  /* swapping out: the other programs' memory is on the medium only */
        jz SwapFailure
        call RestoreTopRow
        stc
        ret

/* FileMove. Seeks to the slot's place (BL times SwapLength) and moves the image there or from there. */
        .globl FileMove
FileMove:
        movb $WriteFile, %ah
        subb %dl, %ah                   /* ToMedium writes (40h), FromMedium reads (3Fh) */
        pushw %ax
        movzbl %bl, %ecx
        imull K(SwapLength), %ecx
        movw $0x4200, %ax
        movw K(SwapHandle), %bx
        movw %cx, %dx
        shrl $16, %ecx
        int $0x21
        jc SwapFailure
        popw %ax

/* DiskTransfer. In: AH = 3Fh (read into memory) or 40h (write from memory). Moves SwapLength bytes from
   SwapStart on in chunks of 32 KB. Clobbers AX, BX, ECX, DX. */
        .globl DiskTransfer
DiskTransfer:
        pushw %ds
        movl K(SwapLength), %ecx
        movl %ecx, K(Remaining)
        ldsw K(SwapStart), %dx
        movb %ah, %bh
1:      movl K(Remaining), %ecx
        cmpl $32768, %ecx
        jb 2f
        movl $32768, %ecx
2:      subl %ecx, K(Remaining)
        movb %bh, %ah
        pushw %bx
        movw K(SwapHandle), %bx
        int $0x21
        popw %bx
        jc SwapFailure
        cmpw %cx, %ax
        jne SwapFailure
        movw %ds, %ax
        addw $0x800, %ax
        movw %ax, %ds
        cmpl $0, K(Remaining)
        jne 1b
        popw %ds
        ret

/* FileClose. Closes the file, hidden and system again, and puts the top row back. */
        .globl FileClose
FileClose:
        call CloseSwapFile
        jmp RestoreTopRow

/* CloseSwapFile. Closes SwapHandle and gives the file hidden and system attributes (06h). Clobbers AX, BX, CX, DX,
   DS. */
CloseSwapFile:
        movb $0x3E, %ah
        movw K(SwapHandle), %bx
        int $0x21
        jc SwapFailure
        movw K(OwnPsp), %ds
        movw $0x4301, %ax
        movw $0x06, %cx
        movw $PSP_SwapFileName, %dx
        int $0x21
        jc SwapFailure
        ret

/* FileRelease. The file deleted (normal attributes first, so that a hidden and system file goes too). */
        .globl FileRelease
FileRelease:
        movw K(OwnPsp), %ds
        movw $0x4301, %ax
        xorw %cx, %cx
        movw $PSP_SwapFileName, %dx
        int $0x21
        movb $0x41, %ah
        int $0x21
        ret

        .text
/* CreateSwapFile. The first image, going resident: a new hidden and system swap file holding the image in both
   slots, so that it has its full size from the start. Halts on failure. Clobbers EAX, EBX, ECX, EDX, DS. */
        .globl CreateSwapFile
CreateSwapFile:
        movw K(OwnPsp), %ds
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
        jmp CloseSwapFile
