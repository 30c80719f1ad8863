// Popup boxes: a framed, titled rectangle that saves what it covers and makes its interior the output window.
#pragma once
#include <stdint.h>
#include "runtime/console.h"
#include "platform/text.h"
#include "screen/screen_save.h"
#include "screen/window.h"

enum : uint8_t { DefaultBoxAttr = 0x3F };

struct WindowBounds {
    uint8_t Left, Top, Right, Bottom;
};

struct PopupBox {
    bool Shown;
    WindowBounds SavedBounds;                      // ScreenWindow's rectangle at Init
    ConsoleCorners SavedConsole;                   // the console window at Init
    ScreenSave* Saved;                             // the screen under the box, none when not saved
    uint8_t BoxLeft, BoxTop, BoxRight, BoxBottom;  // outer rectangle, frame included
    uint8_t InnerRows, InnerCols;
    TextOf<MaxWriteLength> Title;
    FrameStyle Style;
    uint8_t BoxAttr;

    void Init();
    void SetBoxAttr(uint8_t attribute);
    void SetSize(uint8_t innerRows, uint8_t innerCols, FrameStyle style);
    void SetTitle(TextRef text);
    // Top-left frame corner at screen (x, y); again while shown redraws it.
    void Show(uint8_t x, uint8_t y);
    void Hide();
    void Done();
};
