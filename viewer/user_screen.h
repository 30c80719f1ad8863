// The interrupted program's screen and cursor, saved when the viewer pops up and put back when it leaves, and the
// word under that cursor for the lookup.
#pragma once
#include <stdint.h>
#include "platform/text.h"

struct ScreenSave;

enum : uint8_t { CursorWordLength = 30 };
extern TextOf<CursorWordLength> CursorWord;
// The interrupted program's cursor, 1-based, from SaveUserScreen to RestoreUserScreen.
extern uint8_t UserCursorX;
extern uint8_t UserCursorY;
// Its whole screen during a popup (none outside popups, or when the heap could not hold it).
extern ScreenSave* UserScreen;

// Clears endPopup, detects the video mode again, saves the cursor and the whole screen, captures CursorWord.
void SaveUserScreen();
void RestoreUserScreen();
// The word under the cursor, or before it when the cursor stands on a space.
void CaptureCursorWord();
