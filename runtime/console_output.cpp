// The console window, its cursor and standard text output written straight into video memory.
#include "runtime/console.h"
#include "platform/machine.h"
#include "video/video.h"

namespace {
// Text output stays inside this window, yet no cursor position is stored beside it: each call asks
// the BIOS, so moves made around this code are noticed.
ConsoleCorners Window;
// Taken from the screen once, in InitConsole, and used from then on for text and for rows cleared
// by scrolling.
uint8_t TextAttribute = 0x07;
// Set at the end of InitConsole, so an exit before that leaves the cursor shape and video mode
// alone.
bool Ready;

uint8_t Column(uint16_t corner) { return uint8_t(corner); }
uint8_t Row(uint16_t corner) { return uint8_t(corner >> 8); }

// The BIOS cursor of the active page: column in the low byte, row in the high byte, 0-based.
uint16_t Cursor() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x03;
    r.bh = VideoState.ActivePage;
    Interrupt(0x10, r);
    return r.dx;
}

void PlaceCursor(uint8_t column, uint8_t row) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x02;
    r.bh = VideoState.ActivePage;
    r.dl = column;
    r.dh = row;
    Interrupt(0x10, r);
}

// A cell takes two bytes, character then attribute: with 80 columns, column 5 of row 2 lies (2 *
// 80 + 5) * 2 = 330 bytes into the screen.
FarPointer Cell(uint8_t column, uint8_t row) {
    return MakeFar(VideoState.Screen.Segment,
                   uint16_t(VideoState.Screen.Offset + (uint16_t(row) * VideoState.Columns + column) * 2));
}

void ClearRow(uint8_t row) {
    TextOf<255> spaces;
    spaces.length = uint8_t(Column(Window.Max) - Column(Window.Min) + 1);
    for (uint8_t i = 0; i < spaces.length; ++i) spaces.chars[i] = ' ';
    // PutString is given 1-based positions, while the window corners are 0-based, hence the + 1 on
    // both.
    PutString(VideoState.Screen, VideoState.Columns, uint8_t(Column(Window.Min) + 1), uint8_t(row + 1), TextAttribute,
              spaces);
}

// Moves the window's rows up by one and clears its bottom row.
void ScrollUp() {
    uint16_t cells[256];
    uint8_t width = uint8_t(Column(Window.Max) - Column(Window.Min) + 1);
    // Runs from the top down, so each row is read before it is overwritten. In a window of one row
    // the loop does nothing and only the clearing remains.
    for (uint8_t row = Row(Window.Min); row < Row(Window.Max); ++row) {
        CopyFromScreen(Cell(Column(Window.Min), uint8_t(row + 1)), cells, width);
        CopyToScreen(cells, Cell(Column(Window.Min), row), width);
    }
    ClearRow(Row(Window.Max));
}

void NextLine(uint8_t& row) {
    if (row < Row(Window.Max)) ++row;
    else ScrollUp();
}

void WriteRun(const char* chars, uint8_t count, uint8_t column, uint8_t row) {
    TextOf<255> run;
    AssignText(run, chars, count);
    PutString(VideoState.Screen, VideoState.Columns, uint8_t(column + 1), uint8_t(row + 1), TextAttribute, run);
}
}  // namespace

void InitConsole() {
    Window.Min = 0;
    // An 80 by 25 screen gives 184Fh: row 24 in the high byte, column 79 in the low byte.
    Window.Max = uint16_t((VideoState.Rows - 1) << 8 | (VideoState.Columns - 1));
    uint16_t at = Cursor();
    uint16_t cell;
    CopyFromScreen(Cell(Column(at), Row(at)), &cell, 1);
    // The attribute is the high byte of the cell word; the character in the low byte is ignored.
    TextAttribute = uint8_t(cell >> 8);
    CalibrateDelay();
    Ready = true;
}

void RestoreConsoleAtExit() {
    if (!Ready) return;
    SetCursorShape(VideoState.StartupCursor);
    if (VideoState.ModeWord != VideoState.StartupMode) {
        SetTextMode(VideoState.StartupMode);
        // Comes after the mode change because SetConsoleWindow checks its arguments against the
        // Columns and Rows of that moment.
        SetConsoleWindow(1, 1, VideoState.Columns, VideoState.Rows);
    }
}

ConsoleCorners GetConsoleWindow() { return Window; }
void PutConsoleWindow(ConsoleCorners corners) { Window = corners; }

void SetConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    if (left < 1 || left > right || right > VideoState.Columns) return;
    if (top < 1 || top > bottom || bottom > VideoState.Rows) return;
    Window.Min = uint16_t((top - 1) << 8 | (left - 1));
    Window.Max = uint16_t((bottom - 1) << 8 | (right - 1));
    PlaceCursor(uint8_t(left - 1), uint8_t(top - 1));
}

// A cursor left of the window wraps in the byte: column 3 with a window starting at column 5 gives
// 255, not a negative number.
uint8_t ConsoleWhereX() { return uint8_t(Column(Cursor()) - Column(Window.Min) + 1); }
uint8_t ConsoleWhereY() { return uint8_t(Row(Cursor()) - Row(Window.Min) + 1); }

void ConsoleGotoXY(uint8_t x, uint8_t y) {
    if (x < 1 || y < 1) return;
    // Computed wider than a byte, so a large x cannot wrap back into the window: 40 + 250 - 1 =
    // 289 is refused, where a byte would hold 33.
    unsigned column = Column(Window.Min) + x - 1u;
    unsigned row = Row(Window.Min) + y - 1u;
    if (column > Column(Window.Max) || row > Row(Window.Max)) return;
    PlaceCursor(uint8_t(column), uint8_t(row));
}

// Printable characters go out in runs, one run per stretch of a row, so a CGA pays the retrace wait per cell only.
// A cursor that stands outside the window (put there by the BIOS directly) is first brought to its nearest edge.
void WriteChars(const char* chars, uint16_t count) {
    // The cursor is read once here and placed once at the end; in between only the local column
    // and row move.
    uint16_t at = Cursor();
    uint8_t column = Column(at);
    uint8_t row = Row(at);
    if (column < Column(Window.Min) || column > Column(Window.Max)) column = Column(Window.Min);
    if (row < Row(Window.Min)) row = Row(Window.Min);
    if (row > Row(Window.Max)) row = Row(Window.Max);
    uint16_t i = 0;
    while (i < count) {
        char c = chars[i];
        if (c == '\r') {
            column = Column(Window.Min);
            ++i;
        } else if (c == '\n') {
            // A line feed keeps the column, which is why WriteLine sends a carriage return with
            // it.
            NextLine(row);
            ++i;
        } else if (c == 7 || c == 8) {
            ++i;
        } else {
            // With the window ending at column 79 and the cursor at 75, five cells are left. The
            // current character is known to be printable, so the run takes at least one and the
            // outer loop advances.
            uint8_t room = uint8_t(Column(Window.Max) - column + 1);
            uint8_t n = 0;
            while (n < room && i + n < count && chars[i + n] != '\r' && chars[i + n] != '\n' && chars[i + n] != 7 &&
                   chars[i + n] != 8) {
                ++n;
            }
            WriteRun(chars + i, n, column, row);
            i = uint16_t(i + n);
            column = uint8_t(column + n);
            // Wrapping happens as soon as the last cell is filled, not at the next character. A
            // full-width line followed by CR LF therefore leaves an empty row below it, and
            // filling the bottom row scrolls at once.
            if (column > Column(Window.Max)) {
                column = Column(Window.Min);
                NextLine(row);
            }
        }
    }
    PlaceCursor(column, row);
}

void WriteChar(char c) { WriteChars(&c, 1); }

void WriteString(const char* asciiz) {
    uint16_t n = 0;
    while (asciiz[n]) ++n;
    WriteChars(asciiz, n);
}

void WriteLine(const char* asciiz) {
    WriteString(asciiz);
    WriteChars("\r\n", 2);
}
