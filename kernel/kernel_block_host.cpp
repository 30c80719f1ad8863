// The host build's KernelBlock: its image lies at the start of the simulated program's code segment (KernelField
// reaches it there); this record only gives the fields their offsets and is never read or written itself.
#include "kernel/kernel_block.h"

KernelBlockRecord KernelBlock;
