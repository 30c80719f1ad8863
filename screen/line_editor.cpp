// The one-line editor: a key loop editing a text in place in a fixed-width field, scrolling it horizontally.
#include "screen/line_editor.h"
#include "runtime/console.h"
#include "screen/screen_save.h"
#include "screen/strings.h"
#include "video/video.h"
#include "screen/window.h"

// Keeps character sets as 256-bit masks and runs a key loop that edits a length-prefixed text
// directly in the caller's buffer. Each pass draws the visible part through ScreenWindow, reads a
// key and lets Editor change the text, the cursor position and the scroll offset. Pos and First
// count from 1, and Pos runs from 1 to length + 1, the place behind the last character. Clear must
// run before the first AddRange, which just adds bits.
void CharacterSet::Clear() {
    for (uint8_t& b : Bits) b = 0;
}

void CharacterSet::AddRange(uint8_t first, uint8_t last) {
    // The counter is wider than a byte so that a range up to 255 comes to an end. Code 65 sets bit
    // 1 of byte 8 (65 >> 3 = 8, 65 & 7 = 1).
    for (unsigned c = first; c <= last; ++c) Bits[c >> 3] = uint8_t(Bits[c >> 3] | 1 << (c & 7));
}

bool CharacterSet::Contains(uint8_t c) const { return (Bits[c >> 3] >> (c & 7)) & 1; }

namespace {

enum : uint8_t {
    HomeKey = 71,
    EndKey = 79,
    LeftKey = 75,
    RightKey = 77,
    InsKey = 82,
    DelKey = 83,
    Backspace = 8,
    CtrlY = 25,
    Enter = 13,
    Escape = 27
};

struct Editor {
    uint8_t* chars;  // the text's characters, chars[-1] its length
    uint8_t& length;
    int Pos;
    int First;
    int width;

    void End() {
        Pos = length + 1;
        // Puts the cursor in the field's last cell: 20 characters in a width of 10 give Pos 21 and
        // First 12, so places 12 to 21 are visible.
        First = Pos - width + 1;
        if (First < 1) First = 1;
    }
    void Left() {
        if (Pos <= 1) return;
        if (--Pos < First) --First;
    }
    void Right() {
        if (Pos > length) return;
        if (++Pos >= First + width) ++First;
    }
    void Delete() {
        for (int i = Pos; i < length; ++i) chars[i - 1] = chars[i];
        --length;
    }
    void Insert(uint8_t c) {
        // Runs from the end backwards so that no character is overwritten before it has moved. The
        // caller checks that there is room for one more.
        for (int i = length; i >= Pos; --i) chars[i] = chars[i - 1];
        chars[Pos - 1] = c;
        ++length;
    }
    void Show(uint8_t column, uint8_t row, uint8_t attribute) {
        TextOf<MaxWriteLength> shown;
        shown.length = 0;
        for (int i = First; i <= length && shown.length < width && shown.length < MaxWriteLength; ++i)
            shown.chars[shown.length++] = char(chars[i - 1]);
        ScreenWindow.WriteStr(column, row, attribute, PadRight(shown, uint8_t(width)));
        ScreenWindow.GotoXY(uint8_t(column + Pos - First), row);
    }
};

}  // namespace

void EditLineText(uint8_t* lengthPrefixed, uint8_t capacity, uint8_t maxLength, uint8_t width,
                  const CharacterSet& allowed, char& exitKey, uint8_t attribute) {
    if (maxLength > capacity) maxLength = capacity;
    uint16_t shape = GetCursorShape();
    Editor e{lengthPrefixed + 1, lengthPrefixed[0], 0, 1, width};
    e.End();
    uint8_t column = ScreenWindow.WhereX();
    uint8_t row = ScreenWindow.WhereY();
    bool InsertMode = true;
    InsertCursor();
    bool FirstKey = true;
    uint8_t key;
    do {
        e.Show(column, row, attribute);
        key = uint8_t(ReadKey());
        // The codes overlap with plain characters (71 is Home here but also "G"), so the flag must
        // be taken before the second read overwrites key.
        bool extended = key == 0;
        if (extended) key = uint8_t(ReadKey());
        if (extended) {
            switch (key) {
            case HomeKey:
                e.Pos = 1;
                e.First = 1;
                break;
            case EndKey: e.End(); break;
            case LeftKey: e.Left(); break;
            case RightKey: e.Right(); break;
            case InsKey:
                InsertMode = !InsertMode;
                if (InsertMode) InsertCursor();
                else NormalCursor();
                break;
            case DelKey:
                if (e.Pos <= e.length) e.Delete();
                break;
            }
        } else if (key == Backspace) {
            if (e.Pos > 1) {
                e.Left();
                e.Delete();
            }
        } else if (key == CtrlY) {
            e.length = uint8_t(e.Pos - 1);
        } else if (key != Enter && key != Escape && allowed.Contains(key)) {
            // A permitted character as the very first key replaces the old text; any other first
            // key keeps it for editing.
            if (FirstKey) {
                e.length = 0;
                e.Pos = 1;
                e.First = 1;
            }
            if (InsertMode && e.length < maxLength && e.Pos - 1 <= e.length) {
                e.Insert(key);
                // Insert has to come first: Right refuses to go beyond length, which Insert has
                // just raised.
                e.Right();
            } else if (!InsertMode && e.Pos <= maxLength) {
                if (e.Pos == e.length + 1) ++e.length;
                e.chars[e.Pos - 1] = key;
                e.Right();
            }
        }
        FirstKey = false;
    } while (key != Enter && key != Escape);
    exitKey = char(key);
    SetCursorShape(shape);
}
