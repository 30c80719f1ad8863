// The popup entry: saves the interrupted program's screen and cursor, runs the viewer, and puts both back.
#include "viewer/popup_entry.h"
#include "platform/machine.h"
#include "runtime/console.h"
#include "video/video.h"
#include "viewer/key_loop.h"
#include "viewer/user_screen.h"

namespace {

// Bit 7: the BIOS saw Ctrl-Break. One pressed in the popup was the viewer's to ignore, not the program's to see.
const FarPointer BiosBreakFlag = {0x71, 0x40};

}  // namespace

void PopupEntry() {
    uint8_t breakBefore = FarReadByte(BiosBreakFlag);
    SaveUserScreen();
    if ((VideoState.ModeWord & 0xFF) > 1) {
        RunViewer();
    } else {
        Sound(1000);
        Delay(200);
        NoSound();
    }
    RestoreUserScreen();
    FarWriteByte(BiosBreakFlag, uint8_t((FarReadByte(BiosBreakFlag) & 0x7F) | (breakBefore & 0x80)));
}
