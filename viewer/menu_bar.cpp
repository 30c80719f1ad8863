// The menu bar over a short entry: drawn from the menu table, moved along, and its guide menu items chosen.
#include "viewer/menu_bar.h"
#include "screen/window.h"
#include "viewer/menu_table.h"
#include "viewer/navigation.h"
#include "viewer/pull_down.h"
#include "viewer/settings.h"
#include "viewer/viewer_window.h"

namespace {

enum : uint8_t { FirstTitleColumn = 3, LastBarColumn = 79 };

}  // namespace

// Titles that would pass column 79 are cut there, so the frame stays whole.
void DrawMenuBar() {
    ViewerStateRecord& v = ViewerState;
    if (!v.redrawBar) return;
    v.redrawBar = false;
    // While a long entry is shown the bar row is its see-also bar.
    if (!v.shortShown) return;
    unsigned x = FirstTitleColumn;
    for (uint8_t m = 1; m <= v.barMenuCount && x <= LastBarColumn; ++m) {
        const TextOf<MenuTitleLength>& title = MenuTable.Title(m);
        TextOf<MenuTitleLength + 2> label;
        label.length = 0;
        label.chars[label.length++] = ' ';
        for (uint8_t k = 0; k < title.length; ++k) label.chars[label.length++] = title.chars[k];
        label.chars[label.length++] = ' ';
        if (x + label.length - 1 > LastBarColumn) label.length = uint8_t(LastBarColumn - x + 1);
        uint8_t attr = m == v.currentMenu ? ViewerColours.selectedAttr : ViewerColours.menuAttr;
        ScreenWindow.WriteStr(uint8_t(x), BarRow, attr, label);
        x += title.length + 2;
    }
    DrawPullDown();
}

void NextMenu() {
    ViewerStateRecord& v = ViewerState;
    v.currentMenu = v.currentMenu >= v.barMenuCount ? uint8_t(ExpandMenu) : uint8_t(v.currentMenu + 1);
    v.closePullDown = true;
    v.currentItem = 1;
    v.redrawBar = true;
}

void PreviousMenu() {
    ViewerStateRecord& v = ViewerState;
    v.currentMenu = v.currentMenu <= ExpandMenu ? v.barMenuCount : uint8_t(v.currentMenu - 1);
    v.closePullDown = true;
    v.currentItem = 1;
    v.redrawBar = true;
}

void ChooseGuideItem() {
    ViewerStateRecord& v = ViewerState;
    v.closePullDown = true;
    ShowEntry(MenuTable.Target(v.currentMenu, v.currentItem), true);
    v.currentMenu = ExpandMenu;
    v.currentItem = 1;
    // The focus moved back to Expand; a long entry's bar row holds its see-also bar instead.
    if (v.shortShown) v.redrawBar = true;
    v.redrawEntry = true;
}
