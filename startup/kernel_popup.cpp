// The C++ end of the kernel's popup call: the popup procedure of this program is the viewer's popup entry.
#include "kernel/kernel_entries.h"
#include "viewer/popup_entry.h"

// Called by PopupThunk, on the program's stack with the program's data segment loaded.
extern "C" __attribute__((used)) void PopupEntryFromKernel() { PopupEntry(); }
