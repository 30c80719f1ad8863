// The viewer window's frame and separator, its bar row and the rows it gives the entry.
#include "viewer/viewer_window.h"
#include "platform/text.h"
#include "screen/window.h"
#include "video/video.h"
#include "viewer/settings.h"

uint8_t PageSpan() { return uint8_t(ViewerWindow.bottom - ViewerWindow.top - 4); }

uint8_t ScreenRow(uint8_t windowRow) { return uint8_t(ViewerWindow.top + windowRow - 1); }

void DrawWindowFrame() {
    const ViewerWindowRecord& w = ViewerWindow;
    ScreenWindow.SetBounds(1, w.top, 80, w.bottom);
    ScreenWindow.DrawBox(1, w.top, 80, w.bottom, ViewerColours.normalAttr, 3, true);
    TextOf<80> separator;
    separator.length = 80;
    separator.chars[0] = char(0xC7);
    for (uint8_t i = 1; i < 79; ++i) separator.chars[i] = char(0xC4);
    separator.chars[79] = char(0xB6);
    ScreenWindow.WriteStr(1, 3, ViewerColours.normalAttr, separator);
}

// Written straight to the screen: the bar row may be blanked before the frame has set the output window.
void ClearBarRow() {
    TextOf<TextColumns> blanks;
    blanks.length = TextColumns;
    for (char& c : blanks.chars) c = ' ';
    PutString(VideoState.Screen, VideoState.Columns, 2, ScreenRow(BarRow), ViewerColours.normalAttr, blanks);
}
