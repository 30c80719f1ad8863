// The menu bar: its table of viewer and guide menus, filled when a guide is opened, drawn and moved along.
#include "viewer/viewer_state.h"
#include "viewer/settings.h"
#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "screen/strings.h"
#include "screen/window.h"

MenuTableRecord MenuTable;

namespace {

enum : uint8_t { BarRow = 2, FirstTitleColumn = 3, LastBarColumn = 79 };

const char* const OptionsItems[] = {"Database", "Color",     "Full screen  F9", "Auto lookup",
                                    "Hot key",  "Uninstall", "Save options"};

template <uint8_t Capacity>
void SetText(TextOf<Capacity>& text, const char* asciiz) {
    unsigned n = 0;
    while (asciiz[n] != 0) ++n;
    AssignText(text, asciiz, n);
}

// Reads guide menu `index` into bar menu index + 3.
void TakeGuideMenu(uint8_t index) {
    static GuideMenuRecord menu;
    uint8_t m = uint8_t(index + OptionsMenu);
    ReadMenu(GuideMenuPosition(index), menu);
    AssignText(MenuTable.Title(m), TextRef(menu.title));
    for (uint8_t j = 1; j <= menu.itemCount && j <= MaxMenuItems; ++j) {
        AssignText(MenuTable.Item(m, j), MenuItemText(menu, j));
        MenuTable.Target(m, j) = MenuItemTarget(menu, j);
    }
    ReleaseMenu(menu);
}

}  // namespace

void ResetMenuBar() {
    ViewerStateRecord& v = ViewerState;
    SetText(MenuTable.Title(ExpandMenu), "Expand");
    SetText(MenuTable.Title(SearchMenu), "Search...");
    SetText(MenuTable.Title(OptionsMenu), "Options");
    for (uint8_t m = OptionsMenu; m <= MaxBarMenus; ++m) {
        for (uint8_t j = 1; j <= MaxMenuItems; ++j) {
            MenuTable.Item(m, j).length = 0;
            MenuTable.Target(m, j) = -1;
        }
    }
    for (uint8_t j = 0; j < 7; ++j) SetText(MenuTable.Item(OptionsMenu, j + 1), OptionsItems[j]);
    v.barMenuCount = OptionsMenu;
    v.currentMenu = ExpandMenu;
    v.currentItem = 1;
}

void OpenViewerGuide() {
    ViewerStateRecord& v = ViewerState;
    ResetMenuBar();
    v.noDatabase = false;
    v.redrawBar = true;
    TextOf<92> path;
    const ViewerSettingsRecord& s = ViewerSettings;
    AssignText(path, s.guideDirectory.chars, s.guideDirectory.length);
    for (uint8_t i = 0; i < s.guideFileName.length; ++i) path.chars[path.length++] = s.guideFileName.chars[i];
    if (!OpenGuide(path)) {
        // Without a guide the bar row is the menu bar, whatever entry the last popup ended in.
        v.noDatabase = true;
        v.shortShown = true;
        return;
    }
    uint8_t menus = GuideFile.menuCount;
    v.barMenuCount = uint8_t(OptionsMenu + menus);
    for (uint8_t i = 1; i <= menus; ++i) TakeGuideMenu(i);
    // Nothing of the last popup's entry may stay on show when the first entry cannot be read.
    if (!ShowEntry(menus == 0 ? GuideHeaderSize() : MenuTable.Target(FirstGuideMenu, 1), false)) ShowEmptyList();
}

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
    ClosePullDown();
    v.currentItem = 1;
    v.redrawBar = true;
}

void PreviousMenu() {
    ViewerStateRecord& v = ViewerState;
    v.currentMenu = v.currentMenu <= ExpandMenu ? v.barMenuCount : uint8_t(v.currentMenu - 1);
    ClosePullDown();
    v.currentItem = 1;
    v.redrawBar = true;
}

void ChooseGuideItem() {
    ViewerStateRecord& v = ViewerState;
    ClosePullDown();
    ShowEntry(MenuTable.Target(v.currentMenu, v.currentItem), true);
    v.currentMenu = ExpandMenu;
    v.currentItem = 1;
    // The focus moved back to Expand; a long entry's bar row holds its see-also bar instead.
    if (v.shortShown) v.redrawBar = true;
    DrawEntry();
}
