// The swap media's resident routines: a row per medium, in the order of the Medium_ values (kernel/swap_media_list.h).
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* The routines of a row, all called through CallMedium on KernelStack with interrupts enabled, BL = the slot that
   receives the memory's contents (1 swapping in, 0 swapping out), and free to clobber EAX, ECX, SI, DI, BP, DS, ES:
   - Open: makes the medium ready for an exchange. Carry set refuses the popup; allowed only when swapping in and
     before anything has moved or been shown. Any other failure: SwapFailure.
   - Move: in DL = ToMedium or FromMedium, one image between memory and slot BL; failures: SwapFailure.
   - Close: ends the exchange; carry clear. Failures: SwapFailure.
   - Release: gives the medium back when the program is removed; results are not examined.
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
