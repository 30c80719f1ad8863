// INT 66h handler of SEAMCHK: shows what the interrupt call hands over and takes back.
//
// SeamProbeHandler: adds 1 to each of EAX, EBX, ECX, EDX, ESI, EDI and EBP, exchanges DS and ES, and returns with
// IRET, so the caller gets back the flags it entered with.
    .code16
    .section .text.SeamProbeHandler, "ax"
    .globl SeamProbeHandler
SeamProbeHandler:
    incl    %eax
    incl    %ebx
    incl    %ecx
    incl    %edx
    incl    %esi
    incl    %edi
    incl    %ebp
    pushw   %ds
    pushw   %es
    popw    %ds
    popw    %es
    iret
