// Drawing the lines of the shown entry in the text rows, display codes included.
#include "viewer/entry_display.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"
#include "guide/entries.h"
#include "guide/line_codes.h"
#include "video/video.h"

namespace {

// Window row of an entry line, or 0 when the line is not in the text area.
uint8_t WindowRowOf(int32_t line) {
    int32_t offset = line - ViewerState.topLine;
    if (offset < 0 || offset > PageSpan()) return 0;
    return uint8_t(offset + FirstTextRow);
}

void HighlightLine() {
    uint8_t row = WindowRowOf(ViewerState.selectedLine);
    if (row == 0) return;
    PutAttr(VideoState.Screen, VideoState.Columns, 2, ScreenRow(row), ViewerColours.selectedAttr, TextColumns);
}

// The line as character-attribute cells of the 78 text columns.
class LineCells {
public:
    explicit LineCells(TextRef line) : line_(line), length_(line.Length() > 80 ? 80 : line.Length()) {}

    void Build(uint8_t* cells) {
        const ViewerColoursRecord& c = ViewerColours;
        cells_ = cells;
        attr_ = c.normalAttr;
        while (next_ < length_ && out_ < TextColumns) {
            uint8_t ch = Take();
            if (ch == 0xFF) {
                for (uint8_t n = Take(); n > 0 && out_ < TextColumns; --n) Put(' ');
            } else if (ch == '^') {
                if (next_ < length_) DisplayCode(c);
            } else {
                Put(ch);
            }
        }
        attr_ = c.normalAttr;
        while (out_ < TextColumns) Put(' ');
    }

private:
    // The next byte of the line; bytes missing at its end count as 0.
    uint8_t Take() { return next_ < length_ ? uint8_t(line_[next_++]) : 0; }

    void Put(uint8_t ch) {
        cells_[out_ * 2] = ch;
        cells_[out_ * 2 + 1] = attr_;
        ++out_;
    }

    // Two characters after A or C: the first sets the value when it is a digit, the second is added to it.
    uint8_t CodeValue() {
        uint8_t first = Take();
        return TwoDigitCode(first, Take(), value_);
    }

    void Toggle(uint8_t attribute, uint8_t normal) { attr_ = attr_ == attribute ? normal : attribute; }

    void DisplayCode(const ViewerColoursRecord& c) {
        uint8_t letter = Take();
        if (letter >= 'a' && letter <= 'z') letter = uint8_t(letter - 32);
        switch (letter) {
        case 'A': attr_ = CodeValue(); break;
        case 'B': Toggle(c.boldAttr, c.normalAttr); break;
        case 'R': Toggle(c.reverseAttr, c.normalAttr); break;
        case 'U': attr_ = c.underlineAttr; break;
        case 'N': attr_ = c.normalAttr; break;
        case 'C': Put(CodeValue()); break;
        case '^': Put('^'); break;
        default: break;
        }
    }

    TextRef line_;
    uint8_t length_;
    uint8_t next_ = 0;
    uint8_t out_ = 0;
    uint8_t attr_ = 0;
    uint8_t value_ = 0;
    uint8_t* cells_ = nullptr;
};

}  // namespace

void DrawLine(TextRef line, int32_t lineNumber) {
    uint8_t row = WindowRowOf(lineNumber);
    if (row == 0) return;
    uint8_t cells[TextColumns * 2];
    LineCells(line).Build(cells);
    CopyToScreen(cells, CellAddress(VideoState.Screen, VideoState.Columns, 2, ScreenRow(row)), TextColumns);
    if (lineNumber == ViewerState.selectedLine) HighlightLine();
}

void DrawEntry() {
    const ViewerStateRecord& v = ViewerState;
    if (v.noDatabase) return;
    static const uint8_t empty = 0;
    for (int32_t line = v.topLine; line <= v.topLine + PageSpan(); ++line) {
        TextRef text(&empty);
        if (v.shortShown) {
            if (line <= ShortEntry.lineCount) text = ShortLineText(ShortEntry, uint16_t(line));
        } else if (line <= LongEntry.lineCount) {
            text = LongLineText(LongEntry, uint16_t(line));
        }
        DrawLine(text, line);
    }
}
