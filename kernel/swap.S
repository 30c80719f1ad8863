// Swapping the program's image in and out: the disk, EMS and XMS transfers, the status row and the swap failure.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

        .set WriteFile, 0x40
        .set ReadFile, 0x3F
        .set ToMedium, 0
        .set FromMedium, 1

/* ExchangeImages. In: BL = the slot that receives the memory's contents, 1 to swap the program in, 0 to swap it
   out; the other slot is then read into memory. On KernelStack, interrupts enabled. Slot 0 holds the program's
   image, slot 1 what the memory held meanwhile. Disk transfers show their message on the top row. Out: carry clear
   on success; carry set when swapping in finds no swap file to open, before a byte has moved (the top row is back,
   memory untouched). Every other failure, and any once the exchange has begun, ends in SwapFailure. Preserve all
   registers but flags. */
        .globl ExchangeImages
ExchangeImages:
        pushal
        pushw %ds
        pushw %es
        testw $(F_SwapToXms | F_SwapToEms), K(Flags)
        jnz 2f
        call SaveTopRow
        movw $SwapOutMessage, %si
        movw $SwapOutMessageLength, %cx
        testb %bl, %bl
        jz 1f
        movw $SwapInMessage, %si
        movw $SwapInMessageLength, %cx
1:      call ShowSwapMessage
        call OpenSwapFile
        jnc 2f
        testb %bl, %bl                  /* swapping out: the other programs' memory is on the medium only */
        jz SwapFailure
        call RestoreTopRow
        stc
        jmp 3f
2:      movb $ToMedium, %dl
        call MoveImage
        xorb $1, %bl
        movb $FromMedium, %dl
        call MoveImage
        testw $(F_SwapToXms | F_SwapToEms), K(Flags)
        jnz 3f
        call CloseSwapFile
        call RestoreTopRow
3:      popw %es
        popw %ds
        popal
        ret

/* MoveImage. In: DL = ToMedium or FromMedium, BL = slot (0 or 1). One image between memory and that slot of the
   medium the flags name (the swap file, open, when neither XMS nor EMS). Preserves BX and DX; clobbers EAX, ECX,
   SI, DI, BP, DS, ES. */
        .globl MoveImage
MoveImage:
        pushw %bx
        pushw %dx
        testw $F_SwapToXms, K(Flags)
        jnz 1f
        testw $F_SwapToEms, K(Flags)
        jnz 2f
        movzbl %bl, %ecx
        imull K(SwapLength), %ecx
        movb $WriteFile, %ah
        subb %dl, %ah                   /* ToMedium writes (40h), FromMedium reads (3Fh) */
        pushw %ax
        call SeekSwapFile
        popw %ax
        call DiskTransfer
        jmp 3f
1:      movzbl %bl, %ebx
        imull K(SwapLength), %ebx
        call XmsTransfer
        jmp 3f
2:      movzbw %bl, %bx
        imulw K(EmsPagesPerImage), %bx
        call EmsTransfer
3:      popw %dx
        popw %bx
        ret

/* OpenSwapFile / CloseSwapFile. Normal attributes while the file is open, hidden and system between popups.
   OpenSwapFile returns carry set when the file cannot be opened (deleted by the user, say). */
OpenSwapFile:
        pushw %ds
        movw K(OwnPsp), %ds
        movw $0x4301, %ax
        xorw %cx, %cx
        movw $PSP_SwapFileName, %dx
        int $0x21
        jc 1f
        movw $0x3D02, %ax
        int $0x21
        jc 1f
        movw %ax, K(SwapHandle)
1:      popw %ds
        ret

        .globl CloseSwapFile
CloseSwapFile:
        pushw %ds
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
        popw %ds
        ret

/* SeekSwapFile. In: ECX = position (0 or SwapLength). */
SeekSwapFile:
        movw $0x4200, %ax
        movw K(SwapHandle), %bx
        movw %cx, %dx
        shrl $16, %ecx
        int $0x21
        jc SwapFailure
        ret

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

/* XmsTransfer. In: DL = ToMedium or FromMedium, EBX = offset in the XMS block. The whole image in one move: the
   memory side (handle 0, SwapStart) is the source going to the medium, the destination coming from it. Clobbers
   EAX, SI, DI, DS. */
XmsTransfer:
        pushw %cs
        popw %ds
        movl K(SwapLength), %eax
        movl %eax, K(XmsMove + XM_Length)
        movw $KernelBlock + KB_XmsMove + XM_SourceHandle, %si
        movw $KernelBlock + KB_XmsMove + XM_DestinationHandle, %di
        cmpb $ToMedium, %dl
        je 1f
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
        cmpw $1, %ax
        jne SwapFailure
        ret

/* SaveTopRow: the top row's 80 cells into SavedTopRow, then its first ScreenColumns cells cleared to 7020h.
   ShowSwapMessage: in SI = message offset, CX = length; the row cleared again, the message from the fifth cell on.
   RestoreTopRow: the 80 cells back. All preserve every register but the flags. */
SaveTopRow:
        pushaw
        pushw %ds
        pushw %es
        movw K(ScreenSegment), %ds
        xorw %si, %si
        pushw %cs
        popw %es
        movw $KernelBlock + KB_SavedTopRow, %di
        movw $80, %cx
        rep movsw
        call ClearTopRow
        popw %es
        popw %ds
        popaw
        ret

/* ClearTopRow. Clobbers AX, CX, DI, ES. */
ClearTopRow:
        movw K(ScreenSegment), %es
        xorw %di, %di
        xorb %ch, %ch
        movb K(ScreenColumns), %cl
        movw $0x7020, %ax
        rep stosw
        ret

ShowSwapMessage:
        pushaw
        pushw %es
        pushw %cx
        call ClearTopRow
        popw %cx
        movw $8, %di
1:      movb %cs:(%si), %al
        stosb
        incw %di
        incw %si
        loop 1b
        popw %es
        popaw
        ret

RestoreTopRow:
        pushaw
        pushw %ds
        pushw %es
        pushw %cs
        popw %ds
        movw $KernelBlock + KB_SavedTopRow, %si
        movw K(ScreenSegment), %es
        xorw %di, %di
        movw $80, %cx
        rep movsw
        popw %es
        popw %ds
        popaw
        ret

/* SwapFailure. Shows the failure message on the top row, buzzes and stops the machine; never returns. */
        .globl SwapFailure
SwapFailure:
        call SaveTopRow
        movw $SwapFailureMessage, %si
        movw $SwapFailureMessageLength, %cx
        call ShowSwapMessage
        call Buzz
1:      jmp 1b
