// Removal from memory: the vector check, the remote entry for a later copy and the release of everything held.
#include "kernel/kernel_asm.h"
        .code16
        .section .kernel, "ax", @progbits

/* CanRemove. Out: AX = 0 when both words of every hooked vector in the live vector table equal VectorSnapshot's
   (then RemovalApproved is set), else the offset of the first word that differs, in the hook table's order: the
   decision is C++ (ChangedVectorWord), called on the caller's stack. Preserves all other registers but the high
   word of EAX and FS. */
        .globl CanRemove
CanRemove:
        pushl %ecx                      /* what the C++ call may change: EAX, ECX, EDX */
        pushl %edx
        pushw %ds
        pushw %cs
        popw %ds                        /* the kernel block through DS */
        xorl %eax, %eax
        movw %ax, %fs                   /* the vector table through FS */
        movw $KernelBlock + KB_HookTable, %ax
        movl $KernelBlock + KB_VectorSnapshot, %edx
        calll ChangedVectorWord
        testw %ax, %ax
        jnz 1f
        orw $F_RemovalApproved, K(Flags)
1:      popw %ds
        popl %edx
        popl %ecx
        ret

/* RemoteEntry. Far call from another copy of the program: one word argument (the request code) removed on return,
   result in DX:AX. Code 1: CanRemove, then RemoveResident; AX = CanRemove's result. Other codes: DX:AX = 0.
   Runs on the caller's stack with the caller's PSP current; preserves all registers but EAX, DX, FS and the flags. */
        .globl RemoteEntry
RemoteEntry:
        pushw %bp
        movw %sp, %bp
        cld
        xorw %ax, %ax
        cmpw $1, 6(%bp)
        jne 1f
        call CanRemove
        call RemoveResident
1:      xorw %dx, %dx
        popw %bp
        lret $2

/* RemoveResident. Only when RemovalApproved is set: the hooked vectors back, the swap medium released (its Release
   routine), then the PSP block freed (the environment went back when going resident).
   Results are not examined. Preserves all registers but the flags. */
        .globl RemoveResident
RemoveResident:
        testb $F_RemovalApproved, K(Flags)
        jz 4f
        pushal
        pushw %ds
        pushw %es
        movw $KernelBlock + KB_HookTable, %si
2:      movb %cs:(%si), %al
        testb %al, %al
        jz 3f
        ldsw %cs:1(%si), %dx
        movb $0x25, %ah
        int $0x21
        addw $HookEntrySize, %si
        jmp 2b
3:      movw $MR_Release, %ax
        call CallMedium
        movw K(OwnPsp), %es
        movb $0x49, %ah
        int $0x21
        popw %es
        popw %ds
        popal
4:      ret
