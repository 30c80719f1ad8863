// The Options items and the key that switch a setting: colours, window size, Auto lookup.
#include "viewer/option_toggles.h"
#include "guide/entries.h"
#include "video/video.h"
#include "viewer/navigation.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

void ToggleColour() {
    ApplyColourScheme(ViewerSettings.colour == 0 ? 1 : 0);
    ViewerState.currentMenu = ExpandMenu;
    ViewerState.currentItem = 1;
    ViewerState.redrawBar = true;
    ViewerState.redrawWindow = true;
}

void ToggleFullScreen() {
    ViewerStateRecord& v = ViewerState;
    // F9 can come while a pull-down is up: it goes first, or it would stay behind with a stale saved area.
    v.closePullDown = true;
    // Rows the window no longer covers show the interrupted program again.
    v.restoreScreen = true;
    bool shorter = VideoState.Rows - 1 > ViewerWindow.bottom - ViewerWindow.top;
    ApplyWindowSize(shorter ? 1 : 0);
    if (v.shortShown) CentreSelection(ShortEntry.lineCount);
    v.currentMenu = ExpandMenu;
    v.currentItem = 1;
    if (v.shortShown) v.redrawBar = true;
    v.redrawWindow = true;
}

void ToggleAutoLookup() { ViewerSettings.autoLookup = ViewerSettings.autoLookup == 0 ? 1 : 0; }
