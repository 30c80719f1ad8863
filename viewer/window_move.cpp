// Moving the half-screen window one row up or down over the interrupted program's screen.
#include "viewer/viewer_state.h"
#include "viewer/settings.h"
#include "viewer/popup_entry.h"
#include "screen/screen_save.h"
#include "video/video.h"

namespace {

void RepaintMovedWindow() {
    ClosePullDown();
    RestoreRect(UserScreen);
    // The see-also bar of a long entry takes the bar row, so the menu bar comes back only with a short entry.
    if (ViewerState.shortShown) ViewerState.redrawBar = true;
    DrawWindowFrame();
    DrawEntry();
    DrawMenuBar();
}

}  // namespace

void MoveWindowUp() {
    if (ViewerWindow.top <= 1) return;
    --ViewerWindow.top;
    --ViewerWindow.bottom;
    RepaintMovedWindow();
}

void MoveWindowDown() {
    if (ViewerWindow.bottom >= VideoState.Rows) return;
    ++ViewerWindow.top;
    ++ViewerWindow.bottom;
    RepaintMovedWindow();
}
