// The kernel's entry points as the program reaches them; empty until InitKernel (and in the host build, which has
// no resident kernel).
#include "kernel/kernel_entries.h"

KernelEntryPoints KernelEntries;
