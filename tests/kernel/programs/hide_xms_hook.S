// NOXMS's resident hook.
// HideXmsHook (INT 2Fh). In: AX = function. AX=4300h (XMS installation check) returns AL = 00h, no driver; every
// other call goes on to the previous handler with registers and stack as received.
        .code16
        .section .kernel, "ax", @progbits
        .globl HideXmsHook, HideXmsPrevious
HideXmsHook:
        cmpw $0x4300, %ax
        je 1f
        ljmp *%cs:HideXmsPrevious
1:      xorb %al, %al
        iret
HideXmsPrevious:
        .long 0
