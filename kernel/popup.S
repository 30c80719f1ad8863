// Activation and pop-down of the popup, the vector table exchange, the video mode test and the buzz.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* Activate. In: from TimerHook or IdleHook, interrupts disabled, the interrupted program's interrupt frame on top
   of its stack. Saves every register on that stack (the 32-bit ones and FS, GS too, since 386 code may be
   interrupted), makes the program's context current, swaps its image in and far-calls PopupProc on the program's
   stack with DS = ES = SS = the program's data segment. Falls into PopDown when PopupProc returns. */
        .globl Activate
Activate:
        pushal
        pushw %ds
        pushw %es
        pushw %fs
        pushw %gs
        pushf
        /* HotkeyPending is set and Active clear on both ways in (TimerHook and IdleHook test the one, KeyboardHook
           sets it only while the other is clear): one change turns both. */
        xorw $(F_HotkeyPending | F_Active), K(Flags)
        movw %sp, K(InterruptedStack)
        movw %ss, K(InterruptedStack + 2)
        movw %cs, %ax
        movw %ax, %ss
        movw $KernelBlock + KB_KernelStackEnd, %sp
        sti
        cld
        movb $0x51, %ah
        int $0x21
        movw %bx, K(InterruptedPsp)
        movw K(OwnPsp), %bx
        movb $0x50, %ah
        int $0x21
        call ExchangeVectorTable
        call CheckVideoMode
        movb K(Flags), %al
        andb $(F_GraphicsMode | F_AllowGraphics), %al
        cmpb $F_GraphicsMode, %al       /* a graphics mode, and graphics not allowed */
        jne 1f
Refuse: call Buzz                       /* nothing has been swapped in */
        jmp RestoreInterruptedContext
1:      movb $1, %bl
        call ExchangeImages
        jc Refuse                       /* the medium did not open: the machine runs on without the popup */
        movb $0x2F, %ah
        int $0x21
        movw %bx, K(InterruptedDta)
        movw %es, K(InterruptedDta + 2)
        ldsw K(OwnDta), %dx
        movb $0x1A, %ah
        int $0x21
        movw $0x3300, %ax
        int $0x21
        movb %dl, K(SavedBreak)
        movw $0x3301, %ax
        xorb %dl, %dl
        int $0x21
        cli
        lssw K(ProgramStack), %sp
        movzwl %sp, %esp
        sti
        movw %ss, %ax
        movw %ax, %ds
        movw %ax, %es
        lcall *K(PopupProc)             /* the run time's vectors are exchanged inside, see PopupThunk */

/* PopDown. In: the popup procedure has returned, or KernelPopDownNow jumped here from any depth of it, with the
   run time's vectors already exchanged back. Undoes Activate step by step and returns from the interrupt; removes
   the program first when removal was approved. */
        .globl PopDown
PopDown:
        cli
        movw %cs, %ax
        movw %ax, %ss
        movw $KernelBlock + KB_KernelStackEnd, %sp
        sti
        cld
        movw $0x3301, %ax
        movb K(SavedBreak), %dl
        int $0x21
        ldsw K(InterruptedDta), %dx
        movb $0x1A, %ah
        int $0x21
        xorb %bl, %bl
        call ExchangeImages
RestoreInterruptedContext:
        movw K(InterruptedPsp), %bx
        movb $0x50, %ah
        int $0x21
        call ExchangeVectorTable
        call RemoveResident
        cli
        lssw K(InterruptedStack), %sp
        andw $~F_Active, K(Flags)
        popf
        popw %gs
        popw %fs
        popw %es
        popw %ds
        popal
        iret

/* ExchangeVectorTable. Swaps all 256 live vectors with VectorSnapshot, each vector stored with interrupts
   disabled. Preserves all registers but the flags; interrupts are enabled on return. */
        .globl ExchangeVectorTable
ExchangeVectorTable:
        pushw %ax
        pushw %cx
        pushw %si
        pushw %di
        pushw %ds
        pushw %es
        xorw %si, %si
        movw %si, %ds
        pushw %cs
        popw %es
        movw $KernelBlock + KB_VectorSnapshot, %di
        movw $256, %cx
        cld                             /* whatever the calls before left: the loads count up */
1:      cli
        lodsw                           /* the live offset word for the kept one */
        xchgw %ax, %es:(%di)
        movw %ax, -2(%si)
        lodsw                           /* and the segment word */
        xchgw %ax, %es:2(%di)
        movw %ax, -2(%si)
        sti
        addw $4, %di
        loop 1b
        popw %es
        popw %ds
        popw %di
        popw %si
        popw %cx
        popw %ax
        ret

/* CheckVideoMode. Sets or clears GraphicsMode from the BIOS video mode (IsTextMode), ScreenColumns (at most 80) and
   ScreenSegment. Preserves all registers but the flags and the high word of EAX. */
        .globl CheckVideoMode
CheckVideoMode:
        pushw %ax
        pushw %bx
        movb $0x0F, %ah
        int $0x10
        andw $~F_GraphicsMode, K(Flags)
        pushw %ax
        calll IsTextMode                /* C++; keeps every register but EAX */
        testb %al, %al
        popw %ax
        jnz 1f
        orw $F_GraphicsMode, K(Flags)
1:      cmpb $80, %ah
        jbe 2f
        movb $80, %ah
2:      movb %ah, K(ScreenColumns)
        movw $0xB800, %bx
        cmpb $7, %al
        jne 3f
        movw $0xB000, %bx
3:      movw %bx, K(ScreenSegment)
        popw %bx
        popw %ax
        ret

/* Buzz. Ten pulses of the speaker driven directly through port 61h; leaves the speaker off. Preserves all
   registers but the flags. */
        .globl Buzz
Buzz:
        pushw %ax
        pushw %cx
        pushw %dx
        inb $0x61, %al
        andb $0xFE, %al
        movw $10, %dx
1:      orb $0x02, %al
        outb %al, $0x61
        movw $4096, %cx
2:      loop 2b
        andb $0xFD, %al
        outb %al, $0x61
        movw $1280, %cx
3:      loop 3b
        decw %dx
        jnz 1b
        popw %dx
        popw %cx
        popw %ax
        ret

/* KernelTerminated. Reached through the terminate address of the program's PSP once DOS has made the program
   resident: from now on a hotkey may pop up (Active kept hotkeys out while going resident). Continues at the
   parent's terminate address with every register and flag as DOS left them. */
        .globl KernelTerminated
KernelTerminated:
        pushf
        andw $~F_Active, K(Flags)
        popf
        ljmp *K(TerminateAddress)
