// Text boxes (centred, framed lists of lines) and dialog boxes (a text box with up to two buttons and a key loop).
#pragma once
#include <stdint.h>
#include "platform/text.h"
#include "screen/popup_box.h"

// One line of a text box on the heap, allocated with just the room its text needs (heap blocks are only 4-byte
// aligned, hence packed).
struct __attribute__((packed)) TextLine {
    TextLine* Next;
    uint8_t Length;
    char Chars[MaxWriteLength];
};

struct TextBox {
    uint16_t LineCount;
    TextLine* LineList;
    PopupBox Box;
    uint8_t Margin;

    void Init();
    void SetTitle(TextRef text);
    // Appends a line (cut to 80 characters); dropped when the box would grow taller than the screen or the heap is
    // short. A line starting with "^" is shown centred, without the "^".
    void AddLine(TextRef text);
    // Line `index` from 1, as added; empty for an index out of range.
    TextRef GetLine(uint16_t index) const;
    void Show();
    // Hides the box, puts back the screen under it and frees every line.
    void Done();
};

enum : uint8_t { MaxButtons = 2, ButtonLabelLength = 10, SelectedButtonDefault = 0x0F, ButtonDefault = 0x3F };

struct DialogBox : TextBox {
    TextOf<ButtonLabelLength> Buttons[MaxButtons];
    uint8_t ButtonCount;
    uint8_t Selected;  // from 1
    uint8_t SelectedButtonAttr;
    uint8_t ButtonAttr;

    void Init();
    // A third button is ignored; labels are cut to 10 characters.
    void AddButton(TextRef label);
    // Adds the button row, shows the box and reads keys until Enter (13) or Esc (27), which it returns;
    // the arrows move the selection. The box stays up until Done. A box that has no room for a single line is not
    // shown and counts as cancelled (27) without reading a key.
    char Run();
    uint8_t Result() const;
    void DrawButtons();
};
