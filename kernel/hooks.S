// The seven resident interrupt handlers: hotkey recognition, the safe-moment tests and the disk-busy count.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* KeyboardHook (INT 09h). In: keyboard interrupt. A hotkey press is consumed (EOI and keyboard acknowledge sent
   here, HotkeyPending set, Countdown started); every other key, and every key while a popup is pending or up,
   goes on to the previous handler with registers and stack as received. */
        .globl KeyboardHook
KeyboardHook:
        sti
        testb $(F_Active | F_HotkeyPending), K(Flags)
        jnz 2f
        pushl %eax                      /* what a C++ call may change: EAX, ECX, EDX */
        pushl %ecx
        pushl %edx
        pushw %ds
        movw $0x40, %ax
        movw %ax, %ds
        movb 0x17, %ah                  /* shift states */
        inb $0x60, %al                  /* make code */
        movw K(Hotkey1), %dx
        movw K(Hotkey2), %cx
        calll IsHotkey                  /* C++, on the interrupted program's stack: the return address only */
        testb %al, %al
        popw %ds
        popl %edx
        popl %ecx
        popl %eax
        jnz 3f
2:      ljmp *PREVIOUS(HOOK_KEYBOARD)
3:      cli
        pushw %ax
        movb $0x20, %al
        outb %al, $0x20                 /* end of interrupt */
        inb $0x61, %al
        movb %al, %ah
        orb $0x80, %al
        outb %al, $0x61                 /* acknowledge the keyboard */
        jmp .+2
        movb %ah, %al
        outb %al, $0x61
        movb $HotkeyPatience, K(Countdown)
        orw $F_HotkeyPending, K(Flags)
        popw %ax
        iret

/* TimerHook (INT 08h). In: timer interrupt. The previous handler runs first; with a hotkey pending, the popup
   starts at a safe moment (IsSafeMoment: InDOS 0, no disk call running), else the countdown runs and ends in a
   buzz. */
        .globl TimerHook
TimerHook:
        pushf
        lcall *PREVIOUS(HOOK_TIMER)
        testb $F_HotkeyPending, K(Flags)
        jnz 1f
        iret
1:      pushw %ds
        pushw %bx
        pushw %dx
        pushl %eax
        ldsw K(InDosPtr), %bx
        movb (%bx), %al
        movb K(DiskBusy), %dl
        calll IsSafeMoment              /* C++, on the interrupted program's stack; keeps every register but EAX */
        testb %al, %al
        popl %eax
        popw %dx
        popw %bx
        popw %ds
        jnz Activate
        decb K(Countdown)
        jnz 3f
        andw $~F_HotkeyPending, K(Flags)
        call Buzz
3:      iret

/* IdleHook (INT 28h). In: DOS idle call. The previous handler runs first; a pending hotkey starts the popup. */
        .globl IdleHook
IdleHook:
        pushf
        lcall *PREVIOUS(HOOK_IDLE)
        cli
        testb $F_HotkeyPending, K(Flags)
        jz 1f
        jmp Activate
1:      iret

/* KeyWaitHook (INT 16h). In: AH = function. For 00h and 10h (wait for a key) DOS idle calls are issued until the
   matching status function (01h, 11h) reports a key, and the processor is given back between polls: to a
   multitasker through its release call (INT 2Fh AX=1680h, AL = 0 when one answers), else halted until the next
   interrupt (a key or the timer). Then, like every other function, the call goes on to the previous handler with
   registers and stack as received. */
        .globl KeyWaitHook
KeyWaitHook:
        sti
        testb %ah, %ah
        je 1f
        cmpb $0x10, %ah
        je 1f
        ljmp *PREVIOUS(HOOK_KEYWAIT)
1:      pushw %ax
        pushw %bx
        movb %ah, %bh
        incb %bh                        /* 00h -> 01h, 10h -> 11h */
2:      int $0x28
        movw $0x1680, %ax
        int $0x2F
        movb %al, %bl
        movb %bh, %ah
        cli                             /* a key that comes after the status call still ends the halt below */
        pushf
        lcall *PREVIOUS(HOOK_KEYWAIT)
        jnz 4f                          /* a key */
        testb %bl, %bl
        jz 3f                           /* the multitasker took the rest of the time slice */
        sti
        hlt                             /* in sti's shadow: no interrupt slips in before it */
        jmp 2b
3:      sti
        jmp 2b
4:      sti
        popw %bx
        popw %ax
        ljmp *PREVIOUS(HOOK_KEYWAIT)

/* DiskHook (INT 13h). Counts the call in DiskBusy around the previous handler; returns its registers and flags
   (carry = error) with interrupts enabled. */
        .globl DiskHook
DiskHook:
        incb K(DiskBusy)
        pushf
        lcall *PREVIOUS(HOOK_DISK)
        pushf
        decb K(DiskBusy)
        popf
        sti
        lret $2

/* AbsReadHook (INT 25h) and AbsWriteHook (INT 26h). Count the call in DiskBusy around the previous handler, which
   returns with a far return and one flags word left on the stack; that word is dropped and the hook returns the
   same way, its flags as the handler produced them, the caller's flags word left on the stack. */
        .globl AbsReadHook
AbsReadHook:
        incb K(DiskBusy)
        pushf
        lcall *PREVIOUS(HOOK_ABSREAD)
        jmp AbsDone

        .globl AbsWriteHook
AbsWriteHook:
        incb K(DiskBusy)
        pushf
        lcall *PREVIOUS(HOOK_ABSWRITE)
AbsDone:
        pushf
        decb K(DiskBusy)
        popf
        leaw 2(%esp), %sp               /* drop the handler's flags word; lea leaves the flags alone */
        sti
        .globl FarReturn
FarReturn:                              /* also where KernelCanRemove lets CanRemove's near return land */
        lret
