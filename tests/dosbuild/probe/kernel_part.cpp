// The probe's kernel part: code from a kernel source and data kept in a .kernel section.
#include <stdint.h>

__attribute__((section(".kernel.block"))) volatile uint16_t ProbeKernelBlock = 0x1234;

int ProbeKernelRoutine(int value) { return value + ProbeKernelBlock; }
