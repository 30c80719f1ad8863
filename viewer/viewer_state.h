// The viewer's working state that lives from one popup to the next, and the operations of the key loop,
// entry display, navigation and menu bar that the other viewer modules call.
#pragma once
#include <stdint.h>
#include "platform/text.h"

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
    bool redrawBar;
    bool redrawPullDown;
    bool pullDownOpen;
    bool noDatabase;  // no guide could be opened in this popup
    bool endPopup;
    uint8_t key;  // last key: its character, or its scan code for an extended key
    bool extendedKey;
};
extern ViewerStateRecord ViewerState;

// Menu bar contents: titles of menus 1-13 in bar order; items and targets of the menus with a pull-down, that is
// Options (3) and the guide's menus (4-13). Menus and items count from 1; use the accessors below.
enum : uint8_t { MaxBarMenus = 13, MaxMenuItems = 8, MenuTitleLength = 10, MenuItemLength = 20 };
enum : uint8_t { ExpandMenu = 1, SearchMenu = 2, OptionsMenu = 3, FirstGuideMenu = 4 };
enum : uint8_t { PullDownMenus = MaxBarMenus - OptionsMenu + 1 };
struct MenuTableRecord {
    TextOf<MenuTitleLength> titles[MaxBarMenus];
    TextOf<MenuItemLength> items[PullDownMenus][MaxMenuItems];
    int32_t targets[PullDownMenus][MaxMenuItems];

    TextOf<MenuTitleLength>& Title(uint8_t menu) { return titles[menu - 1]; }
    TextOf<MenuItemLength>& Item(uint8_t menu, uint8_t item) { return items[menu - OptionsMenu][item - 1]; }
    int32_t& Target(uint8_t menu, uint8_t item) { return targets[menu - OptionsMenu][item - 1]; }
};
extern MenuTableRecord MenuTable;

// Key loop
void RunViewer();
void DispatchKey();

// Entry display
void RedrawViewer();
void DrawWindowFrame();
void DrawEntry();
void DrawLine(TextRef line, int32_t lineNumber);
void HighlightLine();
void UnhighlightLine();
void ClearBarRow();
void DrawSeeAlsoBar();
uint8_t PageSpan();

// Navigation
void CentreSelection(int32_t lineCount);
// True when the position held an entry and it is now the shown one.
bool ShowEntry(int32_t position, bool release);
// An empty list without a parent as the shown entry, when the guide's first entry cannot be read; the entry
// objects must hold no texts.
void ShowEmptyList();
void ReleaseCurrentEntry();
void GoBack();
void ExitGuide();
void LineDown();
void LineUp();
void FirstLine();
void LastPage();
void PageDown();
void PageUp();
void NextSeeAlso();
void PreviousSeeAlso();
void FollowSelection();
void ShowPreviousLong();
void ShowNextLong();
void MoveWindowUp();
void MoveWindowDown();

// Menu bar and pull-downs
void ClosePullDown();  // takes the pull-down box off the screen when one is open
void ResetMenuBar();
void OpenViewerGuide();
void DrawMenuBar();
void DrawPullDown();
void MeasurePullDown(uint8_t& width, uint8_t& count);
void NextMenu();
void PreviousMenu();
void NextItem();
void PreviousItem();
void FirstItem();
void LastItem();
void ChooseGuideItem();
