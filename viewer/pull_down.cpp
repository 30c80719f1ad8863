// The pull-down box of the Options menu and of the guide's menus, with its check marks and item focus.
#include "viewer/pull_down.h"
#include "screen/popup_box.h"
#include "screen/strings.h"
#include "screen/window.h"
#include "viewer/menu_table.h"
#include "viewer/options_menu.h"
#include "viewer/settings.h"

namespace {

enum : uint8_t { CheckMark = 0xFB };

PopupBox pullDown;

// Screen column of the current menu's title in the bar.
uint8_t TitleColumn() {
    // Repeats the layout of DrawMenuBar: titles start at column 3 and take two blanks each, so
    // Options stands at 3 + 8 + 11 = 22.
    unsigned x = 3;
    for (uint8_t m = 1; m < ViewerState.currentMenu; ++m) x += MenuTable.Title(m).length + 2;
    return uint8_t(x > 255 ? 255 : x);
}

// Item `item` of the current menu (an empty text past its last item).
Text ItemText(uint8_t item) {
    uint8_t m = ViewerState.currentMenu;
    Text text;
    text.length = 0;
    if (m >= FirstGuideMenu) {
        AssignText(text, MenuTable.Item(m, item).chars, MenuTable.Item(m, item).length);
    } else if (item <= OptionsItemCount) {
        const char* label = OptionsItem(item).label;
        unsigned n = 0;
        while (label[n] != 0) ++n;
        AssignText(text, label, n);
    }
    return text;
}

bool CarriesMark(uint8_t item) {
    const ViewerStateRecord& v = ViewerState;
    if (v.currentMenu == v.markMenu && item == v.markItem) return true;
    if (v.currentMenu != OptionsMenu || item > OptionsItemCount) return false;
    bool (*checked)() = OptionsItem(item).checked;
    return checked != nullptr && checked();
}

void OpenPullDown(uint8_t width, uint8_t count) {
    unsigned x = TitleColumn();
    uint8_t y = uint8_t(ViewerWindow.top + 2);
    ViewerState.pullDownOpen = true;
    pullDown.Init();
    pullDown.SetBoxAttr(ViewerColours.normalAttr);
    pullDown.SetSize(count, uint8_t(width + 3), 2);
    // The frame's right edge is at x + width + 4. With width 20 at column 60 that would be 84, so
    // the box moves left to column 55 and ends at 79.
    if (x + width + 4 > 79) x = 79 - (width + 4);
    pullDown.Show(uint8_t(x), y);
    // The box's top corners join the separator line it lies on.
    TextOf<1> joint = {1, {char(0xC2)}};
    // The corners are given in screen coordinates; the flag must be off again before DrawPullDown
    // writes its rows, which count from the box's own first line.
    ScreenWindow.Absolute = true;
    ScreenWindow.WriteChars(uint8_t(x), y, joint);
    ScreenWindow.WriteChars(uint8_t(x + width + 4), y, joint);
    ScreenWindow.Absolute = false;
}

uint8_t ItemCount() {
    uint8_t width, count;
    MeasurePullDown(width, count);
    return count;
}

}  // namespace

// Does nothing when no box is up, so callers need not check. Clearing the flag makes the next
// DrawPullDown open a box under the then current title.
void ClosePullDown() {
    if (!ViewerState.pullDownOpen) return;
    pullDown.Done();
    ViewerState.pullDownOpen = false;
}

void MeasurePullDown(uint8_t& width, uint8_t& count) {
    width = 0;
    count = 0;
    if (ViewerState.currentMenu < OptionsMenu) return;
    width = ItemText(1).length;
    for (uint8_t j = 1; j <= MaxMenuItems; ++j) {
        uint8_t length = ItemText(j).length;
        if (length > width) width = length;
        if (length != 0) ++count;
    }
}

void DrawPullDown() {
    ViewerStateRecord& v = ViewerState;
    v.redrawPullDown = false;
    if (v.currentMenu < OptionsMenu) return;
    uint8_t width, count;
    MeasurePullDown(width, count);
    if (!v.pullDownOpen) OpenPullDown(width, count);
    for (uint8_t i = 1; i <= count; ++i) {
        Text item = ItemText(i);
        Text line;
        line.length = 2;
        line.chars[0] = ' ';
        line.chars[1] = ' ';
        for (uint8_t k = 0; k < item.length; ++k) line.chars[line.length++] = item.chars[k];
        line = PadRight(line, uint8_t(width + 3));
        if (CarriesMark(i)) line.chars[0] = char(CheckMark);
        uint8_t attr = i == v.currentItem ? ViewerColours.selectedAttr : ViewerColours.menuAttr;
        ScreenWindow.WriteStr(1, i, attr, line);
    }
}

void NextItem() {
    ViewerStateRecord& v = ViewerState;
    v.currentItem = v.currentItem >= ItemCount() ? 1 : uint8_t(v.currentItem + 1);
    v.redrawPullDown = true;
}

void PreviousItem() {
    ViewerStateRecord& v = ViewerState;
    uint8_t count = ItemCount();
    // Going up from the first item wraps to the last; a menu without items keeps 1.
    v.currentItem = v.currentItem <= 1 ? (count == 0 ? 1 : count) : uint8_t(v.currentItem - 1);
    v.redrawPullDown = true;
}

void FirstItem() {
    ViewerState.currentItem = 1;
    ViewerState.redrawPullDown = true;
}

void LastItem() {
    uint8_t count = ItemCount();
    ViewerState.currentItem = count == 0 ? 1 : count;
    ViewerState.redrawPullDown = true;
}
