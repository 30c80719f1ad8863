// The comparison scene: window, frame styles, title, attribute runs, an edited line, a popup box and a dialog box.
#include "tests/screen/scene.h"
#include "platform/text.h"
#include "screen/dialog_box.h"
#include "screen/line_editor.h"
#include "screen/popup_box.h"
#include "screen/strings.h"
#include "video/video.h"
#include "screen/window.h"

namespace {

// Draws a fixed picture through the toolkit's shared window and then packs the screen and cursor
// state into a byte array. DrawScene works from the background up: shade pattern, frames, main
// window, edited line, popup, dialog. Its keys come through the caller's feeder, which must make
// them available before the editor or dialog reads them. DumpScene only reads the state, so it
// belongs after DrawScene.
template <unsigned N>
TextOf<N - 1> Lit(const char (&s)[N]) {
    TextOf<N - 1> t;
    AssignText(t, s, N - 1);
    return t;
}

// The h replaces "start"; after "hello", Left and X give "hellXo", Ins and Z overwrite the o, and
// Home with Del removes the h: "ellXZ".
const uint16_t EditKeys[] = {0x2368, 0x1265, 0x266C, 0x266C, 0x186F, 0x4B00,
                             0x2D58, 0x5200, 0x2C5A, 0x4700, 0x5300, 0x1C0D};  // h e l l o Left X Ins Z Home Del Enter
const uint16_t DialogKeys[] = {0x4D00, 0x1C0D};                                // Right Enter

}  // namespace

void DrawScene(KeyFeeder feed) {
    TextWindow& w = ScreenWindow;
    NormalCursor();
    w.Absolute = true;
    for (uint8_t row = 1; row <= VideoState.Rows; ++row) w.WriteStr(1, row, 0x19, Replicate('\xB1', 80));
    w.Absolute = false;
    for (uint8_t style = 1; style <= 8; ++style)
        w.DrawBox(uint8_t(style * 9 - 7), 21, uint8_t(style * 9), 24, uint8_t(0x10 + style), style, style & 1);

    w.DrawBox(3, 2, 62, 19, 0x1E, DoubleFrame, true);
    w.DrawTitle(3, 2, 62, Lit(" Scene "));
    // The bounds leave out the frame, so (1,1) now means screen cell (4,3), and the 16 rows make
    // row 17 fall outside.
    w.SetBounds(4, 3, 61, 18);
    w.WriteStr(2, 1, 0x1F, Lit("A line written at (2,1) that runs past the right edge of the window."));
    w.WriteCentred(3, 0x1A, Lit("centred"));
    w.WriteStr(1, 5, 0x1E, Lit("Attributes:"));
    w.SetAttr(1, 5, 0x4E, 10);
    w.WriteChars(13, 5, Lit("chars only"));
    w.WriteStr(1, 17, 0x1C, Lit("below the window: dropped"));

    TextOf<30> edited;
    AssignText(edited, "start", 5);
    CharacterSet allowed;
    allowed.Clear();
    allowed.AddRange(32, 255);
    w.WriteStr(1, 7, 0x1E, Lit("Edit:"));
    w.GotoXY(7, 7);
    feed(EditKeys, sizeof EditKeys / sizeof EditKeys[0]);
    char exitKey;
    EditLine(edited, 30, 20, allowed, exitKey, 0x70);

    PopupBox popup;
    popup.Init();
    popup.SetSize(4, 28, SingleFrame);
    popup.SetBoxAttr(0x4F);
    popup.SetTitle(Lit(" Popup "));
    popup.Show(4, 13);
    w.WriteStr(2, 2, 0x4E, Lit("inside the popup box, clipped here"));

    DialogBox dialog;
    dialog.Init();
    dialog.SetTitle(Lit(" Question "));
    dialog.AddLine(Lit("^Centred in the box"));
    dialog.AddLine(Lit("Left-aligned line of the dialog"));
    dialog.AddLine(Lit(""));
    dialog.AddButton(Lit("Yes"));
    dialog.AddButton(Lit("No"));
    feed(DialogKeys, sizeof DialogKeys / sizeof DialogKeys[0]);
    dialog.Run();
    // Fixes the final cursor position, which is part of the dump.
    w.GotoXY(3, 2);
}

void DumpScene(uint8_t (&dump)[SceneDumpBytes]) {
    CopyFromScreen(VideoState.Screen, dump, 80 * 25);
    // The BIOS keeps one word per page from 0040:0050 on, with the column in the low byte and the
    // row in the high byte.
    uint16_t cursor = FarReadWord(MakeFar(0x40, uint16_t(0x50 + VideoState.ActivePage * 2)));
    uint16_t shape = GetCursorShape();
    dump[4000] = uint8_t(cursor);
    dump[4001] = uint8_t(cursor >> 8);
    dump[4002] = uint8_t(shape);
    dump[4003] = uint8_t(shape >> 8);
    dump[4004] = VideoState.Adapter;
    dump[4005] = VideoState.SnowCheck;
}
