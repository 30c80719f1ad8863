// QUORVA.EXE's message on a processor older than the 80386 (platform/dos/start.S checks it before anything runs).
    .section .text.start.message, "ax"
    .globl  ProcessorMessage
ProcessorMessage:
    .ascii  "Quorva needs an 80386 or better\r\n$"
