// Saving and restoring the interrupted program's screen and cursor, and capturing the word under that cursor.
#include "viewer/user_screen.h"
#include "viewer/viewer_state.h"
#include "screen/screen_save.h"
#include "screen/strings.h"
#include "video/video.h"
#include "screen/window.h"

TextOf<CursorWordLength> CursorWord;
uint8_t UserCursorX;
uint8_t UserCursorY;
ScreenSave* UserScreen;

namespace {

CursorStack userCursor;

// Letters, the characters between Z and a, and the accented letters of code page 437.
bool IsWordChar(uint8_t c) { return (c >= 0x41 && c <= 0x7A) || (c >= 0x80 && c <= 0xA5); }

}  // namespace

void SaveUserScreen() {
    ViewerState.endPopup = false;
    DetectVideo();
    // The output window follows the page the program shows now, so frames and lines land on the same screen.
    ScreenWindow.Init();
    UserCursorX = ScreenWindow.WhereX();
    UserCursorY = ScreenWindow.WhereY();
    userCursor.Init();
    userCursor.Push();
    HiddenCursor();
    UserScreen = SaveRect(1, 1, VideoState.Columns, VideoState.Rows);
    CaptureCursorWord();
}

void RestoreUserScreen() {
    RestoreRect(UserScreen);
    FreeRect(UserScreen);
    ScreenWindow.SetBounds(1, 1, VideoState.Columns, VideoState.Rows);
    ScreenWindow.GotoXY(UserCursorX, UserCursorY);
    userCursor.Pop();
    userCursor.Done();
}

// The word under the cursor, or before it when the cursor stands on a space.
void CaptureCursorWord() {
    CursorWord.length = 0;
    // A cursor hidden below the last row or past the last column stands on no word.
    if (UserCursorY < 1 || UserCursorY > VideoState.Rows) return;
    Text row = ScreenWindow.ReadRow(UserCursorY);
    int columns = row.length;
    int p = UserCursorX;
    if (p < 1 || p > columns) return;
    auto at = [&row](int column) { return uint8_t(row.chars[column - 1]); };
    if (at(p) != ' ') {
        while (p > 1 && IsWordChar(at(p - 1))) --p;
    } else {
        while (p > 1 && !IsWordChar(at(p))) --p;
        while (p > 1 && IsWordChar(at(p))) --p;
        if (!(p == 1 && IsWordChar(at(1)))) ++p;
    }
    do {
        if (CursorWord.length < CursorWordLength) CursorWord.chars[CursorWord.length++] = char(at(p));
        ++p;
    } while (p <= columns && IsWordChar(at(p)));
    Trim(CursorWord);
}
