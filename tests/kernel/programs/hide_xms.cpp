// NOXMS: stays resident with an INT 2Fh hook that answers the XMS installation check with "no driver", so that
// a program started after it chooses EMS or the swap file while DOS still has its upper memory blocks (DOSBox
// offers upper memory only together with XMS).
#include "tests/kernel/programs/test_io.h"

extern "C" void HideXmsHook();
extern "C" char HideXmsPrevious[];

int main() {
    HookVector(0x2F, HideXmsHook, HideXmsPrevious);
    KeepHooksResident();
    return 0;
}
