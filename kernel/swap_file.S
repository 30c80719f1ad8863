// The swap file as a swap medium: its resident routines (the status row shown while it works) and its creation
// with the first image.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

        .set WriteFile, 0x40

/* FileOpen. The status row shows the direction; the file gets normal attributes and is opened for reading and
   writing. A file that cannot be opened (deleted by the user, say) fails with the top row put back. */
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
2:      call RestoreTopRow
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
        popw %ax
        jc DiskTransferEnd

/* DiskTransfer. In: AH = 3Fh (read into memory) or 40h (write from memory). Moves SwapLength bytes from
   SwapStart on in chunks of 32 KB. Out: carry set on a DOS error or a short transfer. Clobbers AX, BX, ECX, DX, ESI,
   BP, DS. */
        .globl DiskTransfer
DiskTransfer:
        movw %ax, %bp
        movl K(SwapLength), %esi        /* bytes still to move */
        ldsw K(SwapStart), %dx
1:      movl $32768, %ecx
        cmpl %ecx, %esi
        jae 2f
        movl %esi, %ecx
2:      subl %ecx, %esi
        movw %bp, %ax
        movw K(SwapHandle), %bx
        int $0x21
        jc DiskTransferEnd
        cmpw %cx, %ax
        jb DiskTransferEnd              /* fewer bytes than asked */
        movw %ds, %ax
        addw $0x800, %ax
        movw %ax, %ds
        testl %esi, %esi
        jnz 1b
DiskTransferEnd:
        ret

/* FileClose. Puts the top row back, closes the file and makes it hidden and system again. */
        .globl FileClose
FileClose:
        call RestoreTopRow

/* CloseSwapFile. Closes SwapHandle and gives the file hidden and system attributes (06h). Out: carry set on
   failure. Clobbers AX, BX, CX, DX, DS. */
CloseSwapFile:
        movb $0x3E, %ah
        movw K(SwapHandle), %bx
        int $0x21
        jc 1f
        movw K(OwnPsp), %ds
        movw $0x4301, %ax
        movw $0x06, %cx
        movw $PSP_SwapFileName, %dx
        int $0x21
1:      ret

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
   slots, so that it has its full size from the start. Halts on failure. Clobbers EAX, EBX, ECX, EDX, ESI, BP, DS. */
        .globl CreateSwapFile
CreateSwapFile:
        movw K(OwnPsp), %ds
        movb $0x3C, %ah
        movw $0x06, %cx
        movw $PSP_SwapFileName, %dx
        int $0x21
        jc 1f
        movw %ax, K(SwapHandle)
        movb $WriteFile, %ah
        call DiskTransfer
        jc 1f
        movb $WriteFile, %ah
        call DiskTransfer
        jc 1f
        call CloseSwapFile
        jnc 2f
1:      jmp SwapFailure
2:      ret
