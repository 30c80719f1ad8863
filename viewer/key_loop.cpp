// One popup of the viewer and the dispatch of every key to the operation it stands for.
#include "viewer/key_loop.h"
#include "guide/guide_file.h"
#include "runtime/console.h"
#include "video/video.h"
#include "viewer/dialogs.h"
#include "viewer/menu_bar.h"
#include "viewer/navigation.h"
#include "viewer/open_viewer_guide.h"
#include "viewer/option_toggles.h"
#include "viewer/options_menu.h"
#include "viewer/pull_down.h"
#include "viewer/search.h"
#include "viewer/see_also_bar.h"
#include "viewer/settings.h"
#include "viewer/viewer_drawing.h"
#include "viewer/viewer_state.h"
#include "viewer/window_move.h"

namespace {

enum : uint8_t { EnterKey = 13, EscKey = 27 };
enum : uint8_t {
    F1Key = 0x3B,
    F9Key = 0x43,
    F10Key = 0x44,
    HomeKey = 0x47,
    UpKey = 0x48,
    PgUpKey = 0x49,
    LeftKey = 0x4B,
    RightKey = 0x4D,
    EndKey = 0x4F,
    DownKey = 0x50,
    PgDnKey = 0x51
};

void DispatchExtendedKey() {
    ViewerStateRecord& v = ViewerState;
    // Scroll Lock makes the half-screen window's keys move the window; every other extended key waits.
    if (ScrollLockActive() && ViewerSettings.fullScreen == 0) {
        if (v.key == UpKey) MoveWindowUp();
        else if (v.key == DownKey) MoveWindowDown();
        return;
    }
    bool inPullDown = v.currentMenu >= OptionsMenu;
    switch (v.key) {
    case F1Key: ShowAbout(); break;
    case F9Key: ToggleFullScreen(); break;
    case F10Key: ExitGuide(); break;
    case LeftKey:
        if (v.shortShown) PreviousMenu();
        else PreviousSeeAlso();
        break;
    case RightKey:
        if (v.shortShown) NextMenu();
        else NextSeeAlso();
        break;
    case DownKey:
        if (inPullDown) NextItem();
        else LineDown();
        break;
    case UpKey:
        if (inPullDown) PreviousItem();
        else LineUp();
        break;
    case PgDnKey:
        if (inPullDown) LastItem();
        else PageDown();
        break;
    case PgUpKey:
        if (inPullDown) FirstItem();
        else PageUp();
        break;
    case HomeKey:
        if (inPullDown) FirstItem();
        else FirstLine();
        break;
    case EndKey:
        if (inPullDown) LastItem();
        else LastPage();
        break;
    default: break;
    }
}

// An item may open a box of its own: the pull-down leaves the screen before the item runs.
void ChooseOption() {
    ViewerStateRecord& v = ViewerState;
    ClosePullDown();
    if (v.currentItem >= 1 && v.currentItem <= OptionsItemCount) OptionsItem(v.currentItem).action();
    v.currentMenu = ExpandMenu;
    v.currentItem = 1;
    v.redrawBar = true;
}

void DispatchPlainKey() {
    ViewerStateRecord& v = ViewerState;
    // Plus and minus work only in a long entry; while a short one is shown they match none of the
    // branches and do nothing.
    if (!v.shortShown && (v.key == '+' || v.key == '-')) {
        if (v.key == '+') ShowNextLong();
        else ShowPreviousLong();
    } else if (v.key == EnterKey) {
        if (v.currentMenu == ExpandMenu) {
            FollowSelection();
        } else if (v.currentMenu == SearchMenu) {
            // The menu state is reset before the dialog starts, so it is already in place while
            // the dialog runs.
            v.currentMenu = ExpandMenu;
            v.currentItem = 1;
            v.redrawBar = true;
            SearchDialog();
        } else if (v.currentMenu == OptionsMenu) {
            ChooseOption();
        } else {
            ChooseGuideItem();
        }
    } else if (v.key == EscKey) {
        GoBack();
    }
}

}  // namespace

void DispatchKey() {
    if (ViewerState.extendedKey) DispatchExtendedKey();
    else DispatchPlainKey();
    DrawViewer();
}

void RunViewer() {
    ViewerStateRecord& v = ViewerState;
    ApplyWindowSize(ViewerSettings.fullScreen);
    OpenViewerGuide();
    LookUpCursorWord();
    v.redrawWindow = true;
    DrawViewer();
    while (!v.endPopup) {
        v.extendedKey = false;
        char c = ReadKey();
        if (c == 0) {
            v.extendedKey = true;
            c = ReadKey();
        }
        v.key = uint8_t(c);
        DispatchKey();
    }
    CloseGuide();
}
