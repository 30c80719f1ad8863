// Drawing what the viewer state marks: the pull-down's box leaves first, the pull-down is drawn last, over the
// entry's rows it lies on.
#include "viewer/viewer_drawing.h"
#include "guide/entries.h"
#include "screen/screen_save.h"
#include "viewer/entry_display.h"
#include "viewer/menu_bar.h"
#include "viewer/pull_down.h"
#include "viewer/see_also_bar.h"
#include "viewer/user_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

void DrawViewer() {
    ViewerStateRecord& v = ViewerState;
    if (v.closePullDown) ClosePullDown();
    if (v.restoreScreen) RestoreRect(UserScreen);
    if (v.redrawWindow) DrawWindowFrame();
    if (v.clearBarRow) ClearBarRow();
    bool seeAlso = !v.noDatabase && !v.shortShown && LongEntry.seeAlsoCount != 0;
    if (v.redrawWindow || v.redrawEntry) {
        DrawEntry();
        if (seeAlso) DrawSeeAlsoBar();
    } else if (v.redrawSeeAlso && seeAlso) {
        DrawSeeAlsoBar();
    }
    if (v.redrawBar) DrawMenuBar();
    if (v.redrawPullDown) DrawPullDown();
    v.closePullDown = false;
    v.restoreScreen = false;
    v.redrawWindow = false;
    v.clearBarRow = false;
    v.redrawEntry = false;
    v.redrawSeeAlso = false;
}
