// The output window: a rectangle with clipped relative writes, centring, frames, titles, read-back and the cursor.
#pragma once
#include <stdint.h>
#include "platform/machine.h"
#include "platform/text.h"

// No write puts more than this many cells on the screen in one call.
enum : uint8_t { MaxWriteLength = 80 };

// A row of the frame character table, 1 to 8.
using FrameStyle = uint8_t;
enum : uint8_t {
    SolidFrame = 1,
    SingleFrame = 2,
    DoubleFrame = 3,
    DoubleTopFrame = 4,
    DoubleSideFrame = 5,
    LightShadeFrame = 6,
    MediumShadeFrame = 7,
    DarkShadeFrame = 8
};

// The characters of a frame style in table order: corners top-left, top-right, bottom-left, bottom-right,
// then top edge, bottom edge, right side, left side. Any other style (0) gives blanks:
// a "frame" of spaces, so a box of style 0 is just a cleared rectangle.
struct FrameChars {
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, TopEdge, BottomEdge, RightSide, LeftSide;
};
const FrameChars& FrameOf(FrameStyle style);

struct TextWindow {
    FarPointer Screen;
    uint8_t Left, Top, Right, Bottom;  // screen coordinates, inclusive
    bool Absolute;                     // writes at screen coordinates, unclipped
    uint8_t Width;                     // cells per screen row

    void Init();
    // Sets the console window to the rectangle too (ignored there when invalid); stores the values in any case.
    void SetBounds(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    void WriteStr(uint8_t x, uint8_t y, uint8_t attribute, TextRef text);
    void WriteChars(uint8_t x, uint8_t y, TextRef text);
    void WriteCentred(uint8_t y, uint8_t attribute, TextRef text);
    void SetAttr(uint8_t x, uint8_t y, uint8_t attribute, uint16_t count);
    // Screen coordinates always; 0 outside the screen.
    char ReadChar(uint8_t x, uint8_t y);
    // The characters of screen row y.
    Text ReadRow(uint8_t y);
    void DrawBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute, FrameStyle style,
                 bool fill);
    // "[text]" in a frame's top edge from column left + 2, in the frame's attribute.
    void DrawTitle(uint8_t left, uint8_t row, uint8_t right, TextRef text);
    // The hardware cursor relative to the console window.
    uint8_t WhereX();
    uint8_t WhereY();
    void GotoXY(uint8_t x, uint8_t y);
};

extern TextWindow ScreenWindow;
