// Moving the half-screen window one row up or down over the interrupted program's screen.
#include "viewer/window_move.h"
#include "video/video.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

void MarkMovedWindow() {
    ViewerStateRecord& v = ViewerState;
    v.closePullDown = true;
    v.restoreScreen = true;
    v.redrawWindow = true;
    // The see-also bar of a long entry takes the bar row, so the menu bar comes back only with a short entry.
    if (v.shortShown) v.redrawBar = true;
}

}  // namespace

void MoveWindowUp() {
    if (ViewerWindow.top <= 1) return;
    --ViewerWindow.top;
    --ViewerWindow.bottom;
    MarkMovedWindow();
}

void MoveWindowDown() {
    if (ViewerWindow.bottom >= VideoState.Rows) return;
    ++ViewerWindow.top;
    ++ViewerWindow.bottom;
    MarkMovedWindow();
}
