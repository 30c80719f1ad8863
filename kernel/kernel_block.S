// KernelBlock with its constants (messages, hook table, device name) and the removal check list; first in the kernel.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

        .globl KernelBlock
KernelBlock:
        .fill KB_XmsMove, 1, 0
        .asciz "EMMXXXX0"                       /* device name AllocateEms opens, until the first XMS move */
        .fill KB_Messages - KB_XmsMove - 9, 1, 0
        .globl SwapInMessage, SwapOutMessage, SwapFailureMessage
SwapInMessage:
        .ascii "Swapping in..."
SwapOutMessage:
        .ascii "Swapping out..."
SwapFailureMessage:
        .ascii "Unrecoverble swap error, halting system."
        /* Hook table: vector, previous vector (filled when going resident), handler. */
        .byte 0x08
        .long 0
        .word TimerHook
        .byte 0x09
        .long 0
        .word KeyboardHook
        .byte 0x13
        .long 0
        .word DiskHook
        .byte 0x16
        .long 0
        .word KeyWaitHook
        .byte 0x25
        .long 0
        .word AbsReadHook
        .byte 0x26
        .long 0
        .word AbsWriteHook
        .byte 0x28
        .long 0
        .word IdleHook
        .byte 0
        .long 0                                 /* TerminateAddress */
KernelBlockEnd:
        .if KernelBlockEnd - KernelBlock - KB_Size
        .error "KernelBlock size differs from its layout"
        .endif

        /* Vector table words compared before removal: offset and segment of each hooked vector. */
        .globl CheckList
CheckList:
        .word 0x20, 0x22, 0x24, 0x26, 0x4C, 0x4E, 0x58, 0x5A, 0x94, 0x96, 0x98, 0x9A, 0xA0, 0xA2
CheckListEnd:
        .globl CheckListCount
        .set CheckListCount, (CheckListEnd - CheckList) / 2
