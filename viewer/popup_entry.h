// The popup entry: brackets the viewer with saving and restoring the interrupted program's screen and cursor,
// and picks up the word under its cursor for the lookup.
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

void PopupEntry();
void SaveUserScreen();
void RestoreUserScreen();
void CaptureCursorWord();
