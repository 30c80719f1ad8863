// The menu table and its reset to the viewer's own three menus.
#include "viewer/menu_table.h"

MenuTableRecord MenuTable;

namespace {

template <uint8_t Capacity>
void SetText(TextOf<Capacity>& text, const char* asciiz) {
    unsigned n = 0;
    while (asciiz[n] != 0) ++n;
    AssignText(text, asciiz, n);
}

}  // namespace

void ResetMenuBar() {
    ViewerStateRecord& v = ViewerState;
    SetText(MenuTable.Title(ExpandMenu), "Expand");
    SetText(MenuTable.Title(SearchMenu), "Search...");
    SetText(MenuTable.Title(OptionsMenu), "Options");
    for (uint8_t m = FirstGuideMenu; m <= MaxBarMenus; ++m) {
        for (uint8_t j = 1; j <= MaxMenuItems; ++j) {
            MenuTable.Item(m, j).length = 0;
            MenuTable.Target(m, j) = -1;
        }
    }
    v.barMenuCount = OptionsMenu;
    v.currentMenu = ExpandMenu;
    v.currentItem = 1;
}
