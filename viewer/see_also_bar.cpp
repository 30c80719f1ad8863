// The see-also bar of a long entry and the focus moving along its references.
#include "viewer/viewer_state.h"
#include "viewer/settings.h"
#include "guide/entries.h"
#include "screen/window.h"

namespace {

enum : uint8_t { BarRow = 2, LastBarColumn = 79 };

const TextOf<9> SeeAlsoLabel = {9, {'S', 'e', 'e', ' ', 'a', 'l', 's', 'o', ':'}};

}  // namespace

// References that do not fit are cut at column 79, so the frame stays whole.
void DrawSeeAlsoBar() {
    const ViewerStateRecord& v = ViewerState;
    ScreenWindow.WriteChars(3, BarRow, SeeAlsoLabel);
    unsigned x = 13;
    for (uint8_t i = 1; i <= LongEntry.seeAlsoCount && x <= LastBarColumn; ++i) {
        TextRef text = SeeAlsoText(LongEntry, i);
        TextOf<80> label;
        label.length = 0;
        unsigned room = LastBarColumn - x + 1;
        label.chars[label.length++] = ' ';
        for (uint8_t k = 0; k < text.Length() && label.length < room; ++k) label.chars[label.length++] = text[k];
        if (label.length < room) label.chars[label.length++] = ' ';
        uint8_t attr = i == v.currentSeeAlso ? ViewerColours.selectedAttr : ViewerColours.normalAttr;
        ScreenWindow.WriteStr(uint8_t(x), BarRow, attr, label);
        x += text.Length() + 2;
    }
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
