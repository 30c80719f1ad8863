// Popup boxes: save the covered area, draw frame and title, make the interior the output window; hide in reverse.
#include "screen/popup_box.h"

// Draws a box over the screen and puts back the covered cells and the previous windows when it is
// hidden. Init records the output and console windows to return to, so it must run while they are
// active and before the other calls. SetSize precedes Show, which derives the outer rectangle from
// the inner size.
void PopupBox::Init() {
    Shown = false;
    SavedBounds = {ScreenWindow.Left, ScreenWindow.Top, ScreenWindow.Right, ScreenWindow.Bottom};
    SavedConsole = GetConsoleWindow();
    Saved = nullptr;
    BoxLeft = 10;
    BoxTop = 5;
    BoxRight = 70;
    BoxBottom = 20;
    InnerRows = 0;
    InnerCols = 0;
    Title.length = 0;
    Style = SingleFrame;
    BoxAttr = DefaultBoxAttr;
}

void PopupBox::SetBoxAttr(uint8_t attribute) { BoxAttr = attribute; }

void PopupBox::SetSize(uint8_t innerRows, uint8_t innerCols, FrameStyle style) {
    InnerRows = innerRows;
    InnerCols = innerCols;
    Style = style;
}

void PopupBox::SetTitle(TextRef text) { AssignText(Title, text.Chars(), text.Length()); }

void PopupBox::Show(uint8_t x, uint8_t y) {
    Shown = true;
    BoxLeft = x;
    BoxTop = y;
    // The frame adds two columns: x = 29 with 22 inner columns ends at 52.
    BoxRight = uint8_t(x + InnerCols + 1);
    BoxBottom = uint8_t(y + InnerRows + 1);
    // Saved once only, as a redraw would otherwise save the box itself. Without a block the box
    // still appears, but Hide cannot bring the cells back.
    if (!Saved) Saved = SaveRect(BoxLeft, BoxTop, BoxRight, BoxBottom);
    // Style 0 has blanks for a frame: the whole rectangle is cleared and becomes the interior.
    ScreenWindow.DrawBox(BoxLeft, BoxTop, BoxRight, BoxBottom, BoxAttr, Style, true);
    if (Style == 0) {
        ScreenWindow.SetBounds(BoxLeft, BoxTop, BoxRight, BoxBottom);
        return;
    }
    ScreenWindow.DrawTitle(BoxLeft, BoxTop, BoxRight, Title);
    ScreenWindow.SetBounds(uint8_t(BoxLeft + 1), uint8_t(BoxTop + 1), uint8_t(BoxRight - 1), uint8_t(BoxBottom - 1));
}

void PopupBox::Hide() {
    if (Shown) {
        RestoreRect(Saved);
        ScreenWindow.Left = SavedBounds.Left;
        ScreenWindow.Top = SavedBounds.Top;
        ScreenWindow.Right = SavedBounds.Right;
        ScreenWindow.Bottom = SavedBounds.Bottom;
        // The console window has its own copy because it may have differed from ScreenWindow at
        // Init.
        PutConsoleWindow(SavedConsole);
    }
    Shown = false;
}

void PopupBox::Done() {
    // Hiding reads the saved cells, so it comes before they are freed.
    Hide();
    FreeRect(Saved);
}
