// The see-also bar of a long entry and the focus moving along its references.
#include "viewer/viewer_state.h"
#include "viewer/settings.h"
#include "guide/entries.h"
#include "screen/window.h"

namespace {

enum : uint8_t { BarRow = 2, LeftMarkColumn = 12, FirstReferenceColumn = 13, LastBarColumn = 79 };
enum : char { MoreLeftMark = 0x11, MoreRightMark = 0x10 };

const TextOf<9> SeeAlsoLabel = {9, {'S', 'e', 'e', ' ', 'a', 'l', 's', 'o', ':'}};

// The column just behind reference `last` when reference `first` starts the bar at column 13; each reference takes
// its text and a blank on either side.
unsigned EndColumn(uint8_t first, uint8_t last) {
    unsigned x = FirstReferenceColumn;
    for (uint8_t i = first; i <= last; ++i) x += SeeAlsoText(LongEntry, i).Length() + 2;
    return x;
}

void WriteMark(uint8_t column, bool more, char mark) {
    TextOf<1> cell = {1, {more ? mark : ' '}};
    ScreenWindow.WriteStr(column, BarRow, ViewerColours.normalAttr, cell);
}

}  // namespace

// A bar that fits shows every reference from column 13 on. One that does not scrolls: its references end by column
// 78, the focused one always whole, and columns 12 and 79 mark the sides where more references are.
void DrawSeeAlsoBar() {
    ViewerStateRecord& v = ViewerState;
    uint8_t count = uint8_t(LongEntry.seeAlsoCount);
    bool scrolls = EndColumn(1, count) > LastBarColumn + 1;
    unsigned last = scrolls ? LastBarColumn - 1 : LastBarColumn;
    if (!scrolls || v.currentSeeAlso < v.firstSeeAlso) v.firstSeeAlso = scrolls ? v.currentSeeAlso : 1;
    while (v.firstSeeAlso < v.currentSeeAlso && EndColumn(v.firstSeeAlso, v.currentSeeAlso) > last + 1) ++v.firstSeeAlso;
    ScreenWindow.WriteChars(3, BarRow, SeeAlsoLabel);
    unsigned x = FirstReferenceColumn;
    for (uint8_t i = v.firstSeeAlso; i <= count + 1 && x <= last; ++i) {
        TextRef text = SeeAlsoText(LongEntry, i);  // behind the last reference: blanks up to the end
        TextOf<80> label;
        label.length = 0;
        unsigned room = last - x + 1;
        label.chars[label.length++] = ' ';
        for (uint8_t k = 0; k < text.Length() && label.length < room; ++k) label.chars[label.length++] = text[k];
        while (label.length < room && (i > count || label.length < text.Length() + 2)) label.chars[label.length++] = ' ';
        uint8_t attr = i == v.currentSeeAlso ? ViewerColours.selectedAttr : ViewerColours.normalAttr;
        ScreenWindow.WriteStr(uint8_t(x), BarRow, attr, label);
        x += text.Length() + 2;
    }
    if (!scrolls) return;
    WriteMark(LeftMarkColumn, v.firstSeeAlso > 1, MoreLeftMark);
    WriteMark(LastBarColumn, EndColumn(v.firstSeeAlso, count) > last + 1, MoreRightMark);
}

void NextSeeAlso() {
    ViewerStateRecord& v = ViewerState;
    uint16_t count = LongEntry.seeAlsoCount;
    if (v.noDatabase || v.shortShown || count == 0) return;
    v.currentSeeAlso = v.currentSeeAlso >= count ? 1 : uint8_t(v.currentSeeAlso + 1);
    DrawSeeAlsoBar();
}

void PreviousSeeAlso() {
    ViewerStateRecord& v = ViewerState;
    uint16_t count = LongEntry.seeAlsoCount;
    if (v.noDatabase || v.shortShown || count == 0) return;
    v.currentSeeAlso = v.currentSeeAlso <= 1 ? uint8_t(count) : uint8_t(v.currentSeeAlso - 1);
    DrawSeeAlsoBar();
}
