// The viewer's working state that lives from one popup to the next, with the marks of what the next drawing must
// put on the screen: operations change the state and set marks, the key loop draws once per key (viewer_drawing.h).
#pragma once
#include <stdint.h>

enum : uint8_t { ExpandMenu = 1, SearchMenu = 2, OptionsMenu = 3, FirstGuideMenu = 4 };

struct ViewerStateRecord {
    uint8_t currentMenu;   // bar menu with the focus, from 1: 1 Expand, 2 Search..., 3 Options, 4.. guide menus
    uint8_t currentItem;   // focused pull-down item, from 1
    uint8_t barMenuCount;  // 3 plus the guide's menus
    uint8_t markMenu;      // bar menu and item that carry the check mark (lead to the shown entry)
    uint8_t markItem;
    uint8_t currentSeeAlso;  // focused see-also reference of the shown long entry, from 1
    uint8_t firstSeeAlso;    // reference shown first in a see-also bar too long for the row, from 1
    bool shortShown;         // the shown entry is the short entry (else the long entry)
    int32_t selectedLine;    // highlighted line of the short entry, from 1 (0 while a long entry is shown)
    int32_t topLine;         // entry line shown in the first text row, from 1
    bool noDatabase;         // no guide could be opened in this popup
    bool endPopup;
    uint8_t key;  // last key: its character, or its scan code for an extended key
    bool extendedKey;
    bool pullDownOpen;  // a pull-down box is on the screen

    // Marks for the next drawing, in the order it honours them.
    bool closePullDown;   // the pull-down box leaves the screen
    bool restoreScreen;   // the interrupted program's screen comes back behind a window that moved or changed size
    bool redrawWindow;    // frame, separator and the whole entry
    bool clearBarRow;     // the bar row blanked (a long entry's bar row, or the menu bar's after one)
    bool redrawEntry;     // the text rows and a long entry's see-also bar
    bool redrawSeeAlso;   // the see-also bar alone
    bool redrawBar;       // the menu bar, and with it the pull-down of the current menu
    bool redrawPullDown;  // the pull-down alone
};
extern ViewerStateRecord ViewerState;
