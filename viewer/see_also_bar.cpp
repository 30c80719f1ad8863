// The see-also bar of a long entry and the focus moving along its references.
#include "viewer/see_also_bar.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"
#include "guide/entries.h"
#include "guide/reader.h"
#include "screen/window.h"

namespace {

enum : uint8_t { LeftMarkColumn = 12, FirstReferenceColumn = 13, LastBarColumn = 79 };

const TextOf<9> SeeAlsoLabel = {9, {'S', 'e', 'e', ' ', 'a', 'l', 's', 'o', ':'}};

// The column just behind reference `last` when reference `first` starts the bar at column 13; each reference takes
// its text and a blank on either side.
unsigned EndColumn(uint8_t first, uint8_t last) {
    unsigned x = FirstReferenceColumn;
    for (uint8_t i = first; i <= last; ++i) x += SeeAlsoText(LongEntry, i).Length() + 2;
    return x;
}

void WriteMark(uint8_t column, char mark) {
    TextOf<1> cell = {1, {mark}};
    ScreenWindow.WriteChars(column, BarRow, cell);
}

bool Scrolls(uint8_t count) { return EndColumn(1, count) > LastBarColumn + 1; }

// A bar too long for the row scrolls so that the focused reference is whole by column 78.
void ScrollToFocus() {
    ViewerStateRecord& v = ViewerState;
    uint8_t count = uint8_t(LongEntry.seeAlsoCount);
    bool scrolls = Scrolls(count);
    uint8_t last = uint8_t(LastBarColumn - scrolls);
    if (!scrolls || v.currentSeeAlso < v.firstSeeAlso) v.firstSeeAlso = scrolls ? v.currentSeeAlso : 1;
    while (v.firstSeeAlso < v.currentSeeAlso && EndColumn(v.firstSeeAlso, v.currentSeeAlso) > last + 1u)
        ++v.firstSeeAlso;
}

}  // namespace

// A bar that fits shows every reference from column 13 on, cut at column 79 so that the frame stays whole. One that
// does not scrolls: its references end by column 78, the focused one always whole, and columns 12 and 79 mark the
// sides where more references are (11h and 10h).
void DrawSeeAlsoBar() {
    const ViewerStateRecord& v = ViewerState;
    uint8_t count = uint8_t(LongEntry.seeAlsoCount);
    bool scrolls = Scrolls(count);
    uint8_t last = uint8_t(LastBarColumn - scrolls);
    ClearBarRow();
    ScreenWindow.WriteChars(3, BarRow, SeeAlsoLabel);
    uint8_t right = ScreenWindow.Right;
    ScreenWindow.Right = last;  // the window's columns are the screen's: writes stop at the last column
    unsigned x = FirstReferenceColumn;
    for (uint8_t i = v.firstSeeAlso; i <= count && x <= last; ++i) {
        TextRef text = SeeAlsoText(LongEntry, i);
        TextOf<GuideTextLimit + 2> label;
        label.length = 0;
        label.chars[label.length++] = ' ';
        for (uint8_t k = 0; k < text.Length(); ++k) label.chars[label.length++] = text[k];
        label.chars[label.length++] = ' ';
        uint8_t attr = i == v.currentSeeAlso ? ViewerColours.selectedAttr : ViewerColours.normalAttr;
        ScreenWindow.WriteStr(uint8_t(x), BarRow, attr, label);
        x += label.length;
    }
    ScreenWindow.Right = right;
    if (!scrolls) return;
    if (v.firstSeeAlso > 1) WriteMark(LeftMarkColumn, 0x11);
    if (EndColumn(v.firstSeeAlso, count) > last + 1u) WriteMark(LastBarColumn, 0x10);
}

void NextSeeAlso() {
    ViewerStateRecord& v = ViewerState;
    uint16_t count = LongEntry.seeAlsoCount;
    if (v.noDatabase || v.shortShown || count == 0) return;
    v.currentSeeAlso = v.currentSeeAlso >= count ? 1 : uint8_t(v.currentSeeAlso + 1);
    ScrollToFocus();
    v.redrawSeeAlso = true;
}

void PreviousSeeAlso() {
    ViewerStateRecord& v = ViewerState;
    uint16_t count = LongEntry.seeAlsoCount;
    if (v.noDatabase || v.shortShown || count == 0) return;
    v.currentSeeAlso = v.currentSeeAlso <= 1 ? uint8_t(count) : uint8_t(v.currentSeeAlso - 1);
    ScrollToFocus();
    v.redrawSeeAlso = true;
}
