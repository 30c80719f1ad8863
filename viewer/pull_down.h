// The pull-down box of the current menu (Options or a guide menu) and the focus moving along its items.
#pragma once
#include <stdint.h>

// Takes the pull-down box off the screen when one is open.
void ClosePullDown();
// Opens the box under the current menu's title when none is open, then writes its items; nothing for "Expand"
// and "Search...".
void DrawPullDown();
// The longest item text and the number of items of the current menu.
void MeasurePullDown(uint8_t& width, uint8_t& count);
// Down, Up, Home/PgUp, End/PgDn with a pull-down menu focused.
void NextItem();
void PreviousItem();
void FirstItem();
void LastItem();
