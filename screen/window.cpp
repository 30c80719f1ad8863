// The output window: clipped writes relative to a rectangle, centring, attribute runs, frames, titles, read-back.
#include "screen/window.h"
#include "runtime/console.h"
#include "video/video.h"

// Draws text, attributes, frames and titles on the screen and reads characters back. In relative
// mode, coordinates count from 1 at the window's top-left corner and writes are clipped at its
// right and bottom edges; in Absolute mode they are screen coordinates and the window does not
// limit them. PlaceWrite makes this choice for WriteStr and WriteChars, while SetAttr makes its
// own. DrawBox and DrawTitle switch to Absolute for their writes and then put the former mode
// back. Init copies VideoState, which must be filled first.
TextWindow ScreenWindow;

namespace {

// Indexed by FrameStyle, so the rows must stay in the order of its values and the columns in the
// order of FrameChars. Row 0 is what FrameOf falls back to.
const FrameChars FrameTable[9] = {
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},         {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3}, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3}, {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA, 0xBA},
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0}, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
};

using WriteText = TextOf<MaxWriteLength>;

void Cut(WriteText& out, TextRef text, int limit) {
    if (limit > MaxWriteLength) limit = MaxWriteLength;
    // A start well beyond the right edge makes the limit negative, which then yields an empty
    // text.
    if (limit < 0) limit = 0;
    AssignText(out, text.Chars(), text.Length() < limit ? text.Length() : unsigned(limit));
}

// `first`, `count` times `middle`, `last`, as far as one write reaches.
void FrameRow(WriteText& row, uint8_t first, uint8_t middle, uint8_t last, int count) {
    row.length = 0;
    row.chars[row.length++] = char(first);
    for (int i = 0; i < count && row.length < MaxWriteLength; ++i) row.chars[row.length++] = char(middle);
    if (row.length < MaxWriteLength) row.chars[row.length++] = char(last);
}

}  // namespace

const FrameChars& FrameOf(FrameStyle style) { return FrameTable[style <= DarkShadeFrame ? style : 0]; }

void TextWindow::Init() {
    Screen = VideoState.Screen;
    Width = VideoState.Columns;
    Absolute = false;
    Left = 1;
    Top = 1;
    Right = VideoState.Columns;
    Bottom = VideoState.Rows;
}

void TextWindow::SetBounds(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    // Gives the cursor calls the same origin as the writes, provided the console accepts the
    // rectangle.
    SetConsoleWindow(left, top, right, bottom);
    Left = left;
    Top = top;
    Right = right;
    Bottom = bottom;
}

// Shared by WriteStr and WriteChars: cuts the text and finds its screen position; false when nothing is written.
static bool PlaceWrite(const TextWindow& w, uint8_t& x, uint8_t& y, WriteText& cut, TextRef text) {
    if (w.Absolute) {
        Cut(cut, text, MaxWriteLength);
        return true;
    }
    // Counts the cells from x to the right edge: with Left 10, Right 20 and x 3 the text starts in
    // column 12, and 20 - 10 - 3 + 2 = 9 cells remain.
    Cut(cut, text, w.Right - w.Left - x + 2);
    if (cut.length == 0 || y + w.Top - 1 > w.Bottom) return false;
    x = uint8_t(x + w.Left - 1);
    y = uint8_t(y + w.Top - 1);
    return true;
}

void TextWindow::WriteStr(uint8_t x, uint8_t y, uint8_t attribute, TextRef text) {
    WriteText cut;
    if (PlaceWrite(*this, x, y, cut, text)) PutString(Screen, Width, x, y, attribute, cut);
}

void TextWindow::WriteChars(uint8_t x, uint8_t y, TextRef text) {
    WriteText cut;
    if (PlaceWrite(*this, x, y, cut, text)) PutChars(Screen, Width, x, y, cut);
}

void TextWindow::WriteCentred(uint8_t y, uint8_t attribute, TextRef text) {
    int length = text.Length() < MaxWriteLength ? text.Length() : int(MaxWriteLength);
    int span = Absolute ? VideoState.Columns : Right - Left + 1;
    int x = (span - length) / 2;
    // A text as wide as the span, or one cell narrower, gives 0, but columns start at 1.
    if (x < 1) x = 1;
    WriteStr(uint8_t(x), y, attribute, text);
}

void TextWindow::SetAttr(uint8_t x, uint8_t y, uint8_t attribute, uint16_t count) {
    if (!Absolute) {
        int column = x + Left - 1;
        int row = y + Top - 1;
        if (column > Right || row > Bottom) return;
        // With Right 80, column 78 and count 10 this leaves 80 - 78 + 1 = 3 cells.
        if (column + count > Right) count = uint16_t(Right - column + 1);
        x = uint8_t(column);
        y = uint8_t(row);
    }
    PutAttr(Screen, Width, x, y, attribute, count);
}

char TextWindow::ReadChar(uint8_t x, uint8_t y) {
    if (x < 1 || y < 1 || x > VideoState.Columns || y > VideoState.Rows) return 0;
    uint8_t cell[2];
    CopyFromScreen(CellAddress(Screen, VideoState.Columns, x, y), cell, 1);
    return char(cell[0]);
}

Text TextWindow::ReadRow(uint8_t y) {
    Text row;
    row.length = VideoState.Columns;
    // A row outside the screen gives a text of full length made of code 0, as ReadChar returns 0
    // for each column.
    for (unsigned x = 1; x <= row.length; ++x) row.chars[x - 1] = ReadChar(uint8_t(x), y);
    return row;
}

void TextWindow::DrawBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute, FrameStyle style,
                         bool fill) {
    const FrameChars& f = FrameOf(style);
    bool wasAbsolute = Absolute;
    Absolute = true;
    int inner = right - left - 1;
    WriteText row;
    FrameRow(row, f.TopLeft, f.TopEdge, f.TopRight, inner);
    WriteStr(left, top, attribute, row);
    for (int y = top + 1; y < bottom; ++y) {
        if (fill) {
            FrameRow(row, f.LeftSide, ' ', f.RightSide, inner);
            WriteStr(left, uint8_t(y), attribute, row);
            continue;
        }
        // Without fill the two sides are written as single cells, and what lies between them stays
        // on the screen.
        row.length = 1;
        row.chars[0] = char(f.LeftSide);
        WriteStr(left, uint8_t(y), attribute, row);
        row.chars[0] = char(f.RightSide);
        WriteStr(right, uint8_t(y), attribute, row);
    }
    FrameRow(row, f.BottomLeft, f.BottomEdge, f.BottomRight, inner);
    WriteStr(left, bottom, attribute, row);
    Absolute = wasAbsolute;
}

void TextWindow::DrawTitle(uint8_t left, uint8_t row, uint8_t right, TextRef text) {
    // The bracketed title ends before the top-right corner.
    int room = right - left - 4;
    // From left 10 to right 30 there is room for 16 characters: the brackets land in columns 12
    // and 29, just before the corner at 30. The limit of 78 leaves space for both brackets in one
    // write.
    if (room > MaxWriteLength - 2) room = MaxWriteLength - 2;
    if (room < 1 || text.Length() == 0) return;
    WriteText title;
    title.length = 0;
    title.chars[title.length++] = '[';
    for (int i = 0; i < room && i < text.Length(); ++i) title.chars[title.length++] = text[uint8_t(i)];
    title.chars[title.length++] = ']';
    bool wasAbsolute = Absolute;
    Absolute = true;
    WriteChars(uint8_t(left + 2), row, title);
    Absolute = wasAbsolute;
}

uint8_t TextWindow::WhereX() { return ConsoleWhereX(); }
uint8_t TextWindow::WhereY() { return ConsoleWhereY(); }
void TextWindow::GotoXY(uint8_t x, uint8_t y) { ConsoleGotoXY(x, y); }
