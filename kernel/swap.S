// Swapping the program's image in and out through the medium's routines, the status row and the swap failure.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* ExchangeImages. In: BL = the slot that receives the memory's contents, 1 to swap the program in, 0 to swap it
   out; the other slot is then read into memory. On KernelStack, interrupts enabled. Slot 0 holds the program's
   image, slot 1 what the memory held meanwhile. The medium is opened, moves both images and is closed. Out: carry
   clear on success; carry set when the medium refused to open for swapping in, before a byte has moved (screen
   and memory untouched). Every other failure ends in SwapFailure. Clobbers EAX, EBX, ECX, EDX, ESI, EDI, EBP, DS,
   ES. */
        .globl ExchangeImages
ExchangeImages:
        xorw %ax, %ax                   /* MR_Open */
        .if MR_Open
        .error "ExchangeImages takes MR_Open for 0"
        .endif
        call CallMedium
        jc 1f
        movb $ToMedium, %dl
        call MoveImage
        xorb $1, %bl
        movb $FromMedium, %dl
        call MoveImage
        movw $MR_Close, %ax
        jmp UseMedium
1:      testb %bl, %bl                  /* swapping out: the other programs' memory is on the medium only */
        jz SwapFailure
        stc
        ret

/* MoveImage. In: DL = ToMedium or FromMedium, BL = slot (0 or 1), the medium open. One image between memory and
   that slot; a failure is the swap failure. Preserves BX and DX; clobbers EAX, ECX, ESI, EDI, EBP, DS, ES. */
        .globl MoveImage
MoveImage:
        movw $MR_Move, %ax

/* UseMedium. CallMedium, whose failure is the swap failure. */
UseMedium:
        call CallMedium
        jc SwapFailure
        ret

/* CallMedium. In: AX = a routine's place in a MediumTable row (MR_Open ...), BL and DL for the routine. Calls that
   routine of the medium SwapMedium names. Out: the routine's carry. Preserves BX and DX; clobbers EAX, ECX, ESI,
   EDI, EBP, DS, ES. */
        .globl CallMedium
CallMedium:
        pushw %bx
        pushw %dx
        movzbw K(SwapMedium), %si
        shlw $3, %si
        .if MediumRowSize - 8
        .error "CallMedium scales by 8"
        .endif
        addw %ax, %si
        call *%cs:MediumTable(%si)
        popw %dx
        popw %bx
        ret

/* SaveTopRow: the top row's 80 cells into SavedTopRow. RestoreTopRow: the 80 cells back. ShowSwapMessage: in SI =
   message offset, CX = length; the row's first ScreenColumns cells cleared to 7020h, the message from the fifth
   cell on. All preserve every register; the flags they leave are undefined. */
        .globl SaveTopRow
SaveTopRow:
        pushaw
        pushw %ds
        pushw %es
        movw K(ScreenSegment), %ds
        xorw %si, %si
        pushw %cs
        popw %es
        movw $KernelBlock + KB_SavedTopRow, %di
        jmp 1f

        .globl RestoreTopRow
RestoreTopRow:
        pushaw
        pushw %ds
        pushw %es
        pushw %cs
        popw %ds
        movw $KernelBlock + KB_SavedTopRow, %si
        movw K(ScreenSegment), %es
        xorw %di, %di
1:      movw $80, %cx
        rep movsw
        popw %es
        popw %ds
        popaw
        ret

        .globl ShowSwapMessage
ShowSwapMessage:
        pushaw
        pushw %es
        movw %cx, %dx
        movw K(ScreenSegment), %es
        xorw %di, %di
        movzbw K(ScreenColumns), %cx
        movw $0x7020, %ax
        rep stosw
        movw %dx, %cx
        movw $8, %di
1:      lodsb %cs:(%si), %al
        stosw                           /* AH stays the attribute 70h */
        loop 1b
        popw %es
        popaw
        ret

/* SwapFailure. Shows the failure message on the top row, buzzes and stops the machine; never returns. */
        .globl SwapFailure
SwapFailure:
        movw $SwapFailureMessage, %si
        movw $SwapFailureMessageLength, %cx
        call ShowSwapMessage
        call Buzz
1:      jmp 1b
