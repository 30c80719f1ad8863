// The menu bar's contents: the titles of the viewer's and the guide's menus, and the items and targets of the
// guide's menus (the Options items are the options table's, options_menu.h).
#pragma once
#include <stdint.h>
#include "platform/text.h"
#include "viewer/viewer_state.h"

enum : uint8_t { MaxBarMenus = 13, MaxMenuItems = 8, MenuTitleLength = 10, MenuItemLength = 20 };
enum : uint8_t { GuideMenus = MaxBarMenus - FirstGuideMenu + 1 };

// Menus and items count from 1; use the accessors.
struct MenuTableRecord {
    TextOf<MenuTitleLength> titles[MaxBarMenus];
    TextOf<MenuItemLength> items[GuideMenus][MaxMenuItems];
    int32_t targets[GuideMenus][MaxMenuItems];

    TextOf<MenuTitleLength>& Title(uint8_t menu) { return titles[menu - 1]; }
    TextOf<MenuItemLength>& Item(uint8_t menu, uint8_t item) { return items[menu - FirstGuideMenu][item - 1]; }
    int32_t& Target(uint8_t menu, uint8_t item) { return targets[menu - FirstGuideMenu][item - 1]; }
};
extern MenuTableRecord MenuTable;

// The bar of the viewer's three menus, no guide menus, the focus on "Expand".
void ResetMenuBar();
