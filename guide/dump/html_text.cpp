// Entry lines and texts as HTML: display codes decoded into attributed characters, runs of one attribute as spans.
#include "guide/dump/html_text.h"

#include <cstdint>
#include <vector>

#include "guide/dump/cp437.h"
#include "guide/line_codes.h"

namespace {

// The viewer's colour scheme, so that the pages look like its window.
enum : uint8_t { NormalAttr = 0x1B, BoldAttr = 0x1E, UnderlineAttr = 0x1D, ReverseAttr = 0x30 };

// Indexed by the halves of an attribute byte: the low four bits pick the text colour from all
// sixteen, the next three the background from the first eight.
const char* const Palette[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                 "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                 "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

struct Cell {
    uint8_t character;
    uint8_t attribute;
};

void AppendGlyph(std::string& out, uint8_t c) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else AppendUtf8(out, Cp437ToUnicode(c));
}

// The line's tokens as the viewer reads them (bytes missing at the end count as 0; the value of A and C codes
// carries over from one code to the next within the line).
class LineDecoder {
public:
    // The decoder keeps a view of the line, so the line's bytes must outlive it. The reserve is
    // only a first guess, since a run of blanks can yield more cells than it takes bytes.
    explicit LineDecoder(std::string_view line) : line_(line) { cells_.reserve(line.size()); }

    std::vector<Cell> Cells() {
        while (next_ < line_.size()) {
            uint8_t ch = Take();
            if (ch == 0xFF) {
                // The byte after FFh is the count: FFh 05h gives five blanks in the current
                // attribute. A count of 0, or a line that ends at the FFh, gives none.
                for (uint8_t n = Take(); n > 0; --n) Put(' ');
            } else if (ch == '^') {
                // A caret that ends the line has no code letter and is dropped.
                if (next_ < line_.size()) DisplayCode();
            } else {
                Put(ch);
            }
        }
        return cells_;
    }

private:
    uint8_t Take() { return next_ < line_.size() ? uint8_t(line_[next_++]) : 0; }
    void Put(uint8_t ch) { cells_.push_back({ch, attr_}); }
    // A second ^B goes back to the normal colours, not to those before the first: after ^A4E, ^B
    // ^B ends in NormalAttr. ^R while bold replaces bold, as there is one attribute and no stack.
    void Toggle(uint8_t attribute) { attr_ = attr_ == attribute ? uint8_t(NormalAttr) : attribute; }

    // The first digit is taken in a statement of its own because C++ leaves the order in which
    // arguments are evaluated open; two Take() calls in one argument list could swap the digits.
    uint8_t CodeValue() {
        uint8_t first = Take();
        return TwoDigitCode(first, Take(), value_);
    }

    void DisplayCode() {
        uint8_t letter = Take();
        if (letter >= 'a' && letter <= 'z') letter = uint8_t(letter - 32);
        switch (letter) {
        case 'A': attr_ = CodeValue(); break;
        case 'B': Toggle(BoldAttr); break;
        case 'R': Toggle(ReverseAttr); break;
        case 'U': attr_ = UnderlineAttr; break;
        case 'N': attr_ = NormalAttr; break;
        // The value goes straight to a cell and not back through the loop in Cells(), so a caret
        // or FFh given this way is a character and starts no code.
        case 'C': Put(CodeValue()); break;
        case '^': Put('^'); break;
        default: break;
        }
    }

    std::string_view line_;
    size_t next_ = 0;
    uint8_t attr_ = NormalAttr;
    uint8_t value_ = 0;
    std::vector<Cell> cells_;
};

// For 4Eh the text is colour 14, #FFFF55, and the background colour 4, #AA0000. The top bit is
// masked off, so CEh looks the same.
std::string SpanStart(uint8_t attribute) {
    if (attribute == BoldAttr) return "<span class=\"bold\">";
    if (attribute == UnderlineAttr) return "<span class=\"underline\">";
    if (attribute == ReverseAttr) return "<span class=\"reverse\">";
    return std::string("<span style=\"color: ") + Palette[attribute & 0x0F] +
           "; background: " + Palette[attribute >> 4 & 0x07] + "\">";
}

}  // namespace

std::string HtmlOf(std::string_view cp437) {
    std::string out;
    for (char c : cp437) AppendGlyph(out, uint8_t(c));
    return out;
}

std::string LineText(std::string_view line) {
    std::string text;
    // Cells() returns its vector by value, which keeps it alive for the loop; a reference to the
    // member would dangle once the temporary decoder is gone.
    for (const Cell& cell : LineDecoder(line).Cells()) text += char(cell.character);
    return text;
}

std::string LineHtml(std::string_view line) {
    std::string out;
    uint8_t current = NormalAttr;
    for (const Cell& cell : LineDecoder(line).Cells()) {
        // The open span is closed before the next one starts, so spans never nest, and normal text
        // gets none at all.
        if (cell.attribute != current) {
            if (current != NormalAttr) out += "</span>";
            if (cell.attribute != NormalAttr) out += SpanStart(cell.attribute);
            current = cell.attribute;
        }
        AppendGlyph(out, cell.character);
    }
    if (current != NormalAttr) out += "</span>";
    return out;
}
