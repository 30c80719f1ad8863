// The swap media's resident routines: a row per medium, in the order of the Medium_ values (kernel/swap_media_list.h).
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* The routines of a row, all called through CallMedium on KernelStack with interrupts enabled, BL = the slot that
   receives the memory's contents (1 swapping in, 0 swapping out), and free to clobber EAX, ECX, ESI, EDI, EBP, DS,
   ES. Each returns carry clear on success and carry set on failure, which ExchangeImages turns into SwapFailure but
   for an Open swapping in, which refuses the popup (nothing has moved yet, and the screen must be as it was):
   - Open: makes the medium ready for an exchange.
   - Move: in DL = ToMedium or FromMedium, one image between memory and slot BL.
   - Close: ends the exchange.
   - Release: gives the medium back when the program is removed; its result is not examined.
   The first image (KernelFirstImage) is written with Move, but for the swap file, which it creates. */
        .globl MediumTable
MediumTable:
        .word NoRoutine, NoRoutine, NoRoutine, FileRelease      /* Medium_None: a swap file left behind goes */
#define MEDIUM_ROUTINES(Name, Open, Move, Close, Release) .word Open, Move, Close, Release;
        SWAP_MEDIA(MEDIUM_ROUTINES)
MediumTableEnd:
        .if MediumTableEnd - MediumTable - MediumCount * MediumRowSize
        .error "MediumTable needs one row per medium"
        .endif

/* NoRoutine. Nothing to do: carry clear. */
NoRoutine:
        clc
        ret
