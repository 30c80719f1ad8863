// KernelBlock with its constants (messages, hook table); first in the kernel.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

        .globl KernelBlock
KernelBlock:
        .fill KB_Messages, 1, 0
        .globl SwapInMessage, SwapOutMessage, SwapFailureMessage
SwapInMessage:
        .ascii "Swapping in..."
SwapOutMessage:
        .ascii "Swapping out..."
SwapFailureMessage:
        .ascii "Unrecoverble swap error, halting system."
MessagesEnd:
        .if SwapOutMessage - SwapInMessage - SwapInMessageLength
        .error "SwapInMessageLength differs from the message"
        .endif
        .if SwapFailureMessage - SwapOutMessage - SwapOutMessageLength
        .error "SwapOutMessageLength differs from the message"
        .endif
        .if MessagesEnd - SwapFailureMessage - SwapFailureMessageLength
        .error "SwapFailureMessageLength differs from the message"
        .endif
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
