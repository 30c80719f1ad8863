// The items of the Options menu in pull-down order: the pull-down shows this table, Enter runs an item's action.
#include "viewer/options_menu.h"
#include "viewer/config_file.h"
#include "viewer/database_list.h"
#include "viewer/dialogs.h"
#include "viewer/menu_table.h"
#include "viewer/option_toggles.h"
#include "viewer/settings.h"
#include "viewer/uninstall_dialog.h"

namespace {

bool ColourOn() { return ViewerSettings.colour != 0; }
bool AutoLookupOn() { return ViewerSettings.autoLookup != 0; }

}  // namespace

// clang-format off
const OptionsItemRecord OptionsItems[] = {
    {"Database",        ChooseDatabase,    nullptr},
    {"Color",           ToggleColour,      ColourOn},
    {"Full screen  F9", ToggleFullScreen,  nullptr},
    {"Auto lookup",     ToggleAutoLookup,  AutoLookupOn},
    {"Hot key",         ShowHotkeyNotice,  nullptr},
    {"Uninstall",       ConfirmUninstall,  nullptr},
    {"Save options",    SaveSettings,      nullptr},
};
// clang-format on
const uint8_t OptionsItemCount = sizeof OptionsItems / sizeof OptionsItems[0];
static_assert(sizeof OptionsItems / sizeof OptionsItems[0] <= MaxMenuItems, "a pull-down holds at most 8 items");

const OptionsItemRecord& OptionsItem(uint8_t item) { return OptionsItems[item - 1]; }
