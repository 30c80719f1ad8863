// The menu bar over a short entry: "Expand", "Search...", "Options" and the guide's menus.
#pragma once

// When redrawBar is set: the titles, the current one in the selected colour, then the current menu's pull-down.
void DrawMenuBar();
// Right and Left in a short entry: the focus to the next or previous menu, wrapping.
void NextMenu();
void PreviousMenu();
// Enter on a guide menu item: the entry it leads to, the focus back on "Expand".
void ChooseGuideItem();
