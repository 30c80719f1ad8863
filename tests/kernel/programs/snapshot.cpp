// SNAP: stays resident with a keyboard hook that writes the screen to a file on F11 and the status rows seen
// during file transfers on F12 (see snapshot_hook.S). Loaded before the program under test, so that its hooks stay
// live even while that program's popup is up.
#include "tests/kernel/programs/test_io.h"

extern "C" void SnapshotHook();
extern "C" char SnapshotPrevious[];
extern "C" void SnapshotDosHook();
extern "C" char SnapshotDosPrevious[];

int main() {
    HookVector(0x09, SnapshotHook, SnapshotPrevious);
    HookVector(0x21, SnapshotDosHook, SnapshotDosPrevious);
    KeepHooksResident();
    return 0;
}
