// Text boxes and dialog boxes: lines on the heap shown centred in a double frame; buttons chosen with the arrows.
#include "screen/dialog_box.h"
#include <stddef.h>
#include "runtime/console.h"
#include "runtime/heap.h"
#include "video/video.h"

namespace {

// Collects text lines in a linked list, sizes a framed box from the longest line and the line
// count, and writes the lines into it. Init comes first, then the title, lines and buttons, then
// Show or Run, and Done last. Run adds a bottom row, shows the box and redraws the buttons in that
// row before each key. The popup box makes its interior the output window, so rows and columns
// count from 1 inside the frame.
const uint8_t EmptyText[1] = {0};
const uint8_t RightArrow = 77, LeftArrow = 75, Enter = 13, Escape = 27;

// A node takes its header and used characters only. Done releases with the same formula, so Length
// may not change once the node is allocated.
uint16_t NodeSize(uint8_t length) { return uint16_t(offsetof(TextLine, Chars) + length); }

}  // namespace

void TextBox::Init() {
    LineCount = 0;
    LineList = nullptr;
    Box.Init();
    Margin = 1;
}

void TextBox::SetTitle(TextRef text) { Box.SetTitle(text); }

void TextBox::AddLine(TextRef text) {
    uint8_t length = text.Length() < MaxWriteLength ? text.Length() : uint8_t(MaxWriteLength);
    // Two rows go to the frame: on 25 rows a box of 22 lines still takes a 23rd (24 < 25), and the
    // next is dropped.
    if (LineCount + 2 >= VideoState.Rows || LargestFreeBlock() < NodeSize(length)) return;
    TextLine* line = static_cast<TextLine*>(Allocate(NodeSize(length)));
    if (!line) return;
    line->Next = nullptr;
    line->Length = length;
    for (uint8_t i = 0; i < length; ++i) line->Chars[i] = text[i];
    if (!LineList) {
        LineList = line;
    } else {
        TextLine* last = LineList;
        while (last->Next) last = last->Next;
        last->Next = line;
    }
    ++LineCount;
}

TextRef TextBox::GetLine(uint16_t index) const {
    const TextLine* line = LineList;
    for (uint16_t i = 1; line && i < index; ++i) line = line->Next;
    if (!line || index < 1) return TextRef(EmptyText);
    return TextRef(&line->Length);
}

void TextBox::Show() {
    if (LineCount == 0) return;
    int width = 0;
    for (const TextLine* line = LineList; line; line = line->Next)
        if (line->Length > width) width = line->Length;
    width += 2 * Margin;
    // A line of 80 needs 82 with a margin of 1 and is held to 78 on 80 columns, so both sides of
    // the frame stay on the screen.
    if (width > VideoState.Columns - 2) width = VideoState.Columns - 2;
    Box.SetSize(uint8_t(LineCount), uint8_t(width), DoubleFrame);
    Box.Show(uint8_t((VideoState.Columns - width) / 2), uint8_t((VideoState.Rows - LineCount) / 2));
    uint16_t row = 1;
    for (const TextLine* line = LineList; line; line = line->Next, ++row) {
        if (line->Length > 0 && line->Chars[0] == '^') {
            TextOf<MaxWriteLength> centred;
            AssignText(centred, line->Chars + 1, line->Length - 1u);
            ScreenWindow.WriteCentred(uint8_t(row), Box.BoxAttr, centred);
        } else {
            // The length byte and the characters are adjacent in the packed node, so it serves as
            // a length-prefixed text as it stands.
            ScreenWindow.WriteStr(uint8_t(Margin + 1), uint8_t(row), Box.BoxAttr, TextRef(&line->Length));
        }
    }
}

void TextBox::Done() {
    Box.Done();
    while (LineList) {
        TextLine* next = LineList->Next;
        Release(LineList, NodeSize(LineList->Length));
        LineList = next;
    }
    LineCount = 0;
}

void DialogBox::Init() {
    TextBox::Init();
    Selected = 1;
    ButtonCount = 0;
    SelectedButtonAttr = SelectedButtonDefault;
    ButtonAttr = ButtonDefault;
}

void DialogBox::AddButton(TextRef label) {
    if (ButtonCount >= MaxButtons) return;
    AssignText(Buttons[ButtonCount++], label.Chars(), label.Length());
}

void DialogBox::DrawButtons() {
    int total = 0;
    for (uint8_t i = 0; i < ButtonCount; ++i) total += Buttons[i].length + 3;
    // A button takes its label, a space on either side and a gap: "OK" and "Cancel" need 5 + 9 =
    // 14 cells, so with 30 inner columns they start at 15 - 7 = 8.
    int x = Box.InnerCols / 2 - total / 2;
    if (x < 1) x = 1;
    for (uint8_t i = 0; i < ButtonCount; ++i) {
        TextOf<ButtonLabelLength + 2> shown;
        shown.length = 0;
        shown.chars[shown.length++] = ' ';
        for (uint8_t c = 0; c < Buttons[i].length; ++c) shown.chars[shown.length++] = Buttons[i].chars[c];
        shown.chars[shown.length++] = ' ';
        ScreenWindow.WriteStr(uint8_t(x), uint8_t(LineCount), i + 1 == Selected ? SelectedButtonAttr : ButtonAttr,
                              shown);
        x += Buttons[i].length + 3;
    }
}

char DialogBox::Run() {
    AddLine(TextRef(EmptyText));
    // Without a single row (no heap for any line) nothing is shown: no buttons to draw, nothing to confirm.
    if (LineCount == 0) return char(Escape);
    Show();
    uint16_t shape = GetCursorShape();
    HiddenCursor();
    Selected = 1;
    uint8_t key;
    do {
        DrawButtons();
        key = uint8_t(ReadKey());
        // A 0 announces an extended key whose scan code follows. Plain keys go straight to the
        // loop test, so a typed M (77) or K (75) does not move the selection.
        if (key == 0) key = uint8_t(ReadKey());
        else continue;
        // Without buttons the left arrow would set Selected to 0.
        if (ButtonCount == 0) continue;
        if (key == RightArrow) Selected = Selected < ButtonCount ? uint8_t(Selected + 1) : 1;
        if (key == LeftArrow) Selected = Selected > 1 ? uint8_t(Selected - 1) : ButtonCount;
    } while (key != Enter && key != Escape);
    SetCursorShape(shape);
    return char(key);
}

uint8_t DialogBox::Result() const { return Selected; }
