// Opening the configured guide, filling the menu table from its menus and showing its first entry.
#include "viewer/open_viewer_guide.h"
#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "screen/strings.h"
#include "viewer/menu_table.h"
#include "viewer/navigation.h"
#include "viewer/settings.h"

namespace {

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
