/* Small-model DOS program: code at CS:0 (kernel region, ResidentBoundary, the rest of the code), then one segment
   DS = SS holding the data, bss, stack and heap. Kernel objects (*.kernel.o) and sections named .kernel* come first,
   so that they stay resident when everything from ResidentBoundary on is swapped out. The start-up code and its
   message (.text.start.*) follow the boundary, within reach of the 16-bit offsets of the processor check. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    .text 0 : AT(0) {
        __kernel_start = .;
        KEEP(*(.kernel .kernel.*))
        *.kernel.o(.text .text.*)
        . = ALIGN(16);
        ResidentBoundary = .;
        KEEP(*(.boundary))
        *(.text.start .text.start.*)
        *(.text .text.*)
        . = ALIGN(16);
        __code_end = .;
    }
    __code_paragraphs = __code_end / 16;

    .data 0 : AT(__code_end) {
        __data_start = .;
        *(.rodata) *(SORT_BY_ALIGNMENT(.rodata.*))
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
        *(.data) *(SORT_BY_ALIGNMENT(.data.*))
        . = ALIGN(16);
        __data_end = .;
    }

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss) *(SORT_BY_ALIGNMENT(.bss.*)) *(COMMON)
        . = ALIGN(16);
        __bss_end = .;
    }

    /* The stack sits right below the heap; its size and the heap's are fixed when the program is built. */
    .stack (NOLOAD) : {
        __stack_bottom = .;
        . += 5096;
        __stack_top = .;
    }

    .heap (NOLOAD) : {
        __heap_start = .;
        . += 25600;
        __heap_end = .;
    }

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.got .got.plt) }
}
