// A pane's captured text and SGR colours turned into PC cells, and the crop that fits them onto the PC's screen.
#include "programs/quorva-term/pane_screen.h"
#include <stdlib.h>
#include "programs/quorva-term/utf8_to_cp437.h"

namespace {

// Bright is bit 3 both in a PC colour and in a palette index from 8 to 15, so it can be added with
// OR or plus.
enum : uint8_t { DefaultForeground = 7, DefaultBackground = 0, Bright = 8 };
enum : char { Escape = 0x1B, Bell = 0x07 };

// The PC's sixteen colours as RGB, and the PC colour of each of the terminal's eight basic colours.
const uint8_t PcPalette[16][3] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                                  {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                                  {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                  {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
// Terminal numbering has red in bit 0 and blue in bit 2, the PC the reverse, so the table swaps
// those bits: red 1 becomes 4, yellow 3 becomes 6.
const uint8_t PcOfTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The graphic rendition in force, as the terminal has it.
struct Rendition {
    TerminalColour foreground, background;
    uint8_t styles = 0;

    uint8_t Attribute() const;
};

// A colour of the 256-colour palette as the PC's colour.
int PaletteColour(int index, bool dark) {
    // The low three bits go through the table and bit 3 stays as intensity: 9 gives 4 | 8 = 12.
    // This happens even with `dark`; Attribute cuts a background down to three bits later.
    if (index < 16) return PcOfTerminalColour[index & 7] | (index & 8);
    // The grey ramp runs from 8 (index 232) to 238 (index 255) in steps of 10.
    if (index >= 232) {
        int level = 8 + (index - 232) * 10;
        return NearestPcColour(level, level, level, dark);
    }
    static const int Levels[6] = {0, 95, 135, 175, 215, 255};
    // What remains is a three-digit number in base 6, red first: 208 - 16 = 192 gives the digits
    // 5, 2, 0 and so the levels 255, 135, 0.
    index -= 16;
    return NearestPcColour(Levels[index / 36], Levels[index / 6 % 6], Levels[index % 6], dark);
}

// A terminal colour as the PC's colour; `fallback` for the terminal's default.
int PcColour(const TerminalColour& colour, int fallback, bool dark) {
    switch (colour.kind) {
    case TerminalColour::Default: return fallback;
    case TerminalColour::Palette: return PaletteColour(int(colour.value), dark);
    case TerminalColour::Rgb:
        return NearestPcColour(int(colour.value >> 16), int(colour.value >> 8 & 0xFF), int(colour.value & 0xFF), dark);
    }
    return fallback;
}

// Resolves both colours first, then applies the styles in an order that matters, and packs the
// result into one attribute byte.
uint8_t Rendition::Attribute() const {
    int fg = PcColour(foreground, DefaultForeground, false);
    int bg = PcColour(background, DefaultBackground, true);
    // Bold brightens before the swap, so in reverse video it goes to the background with the
    // colour and is masked off there: bold red on the default, reversed, is 12 on 0, then 0 on 12,
    // packed as 0x40.
    if (styles & StyleBold) fg |= Bright;
    if (styles & StyleReverse) {
        int swapped = fg;
        fg = bg;
        bg = swapped;
    }
    if (styles & StyleHidden) fg = bg;
    return uint8_t((bg & 7) << 4 | (fg & 15));
}

// The mask keeps the index within the 256 entries that PaletteColour can split up; a parameter of
// 300 wraps to 44.
TerminalColour PaletteEntry(int index) { return {TerminalColour::Palette, uint32_t(index & 0xFF)}; }

using Parameters = std::vector<std::vector<int>>;  // SGR parameters separated by ';', each split at ':'

// There is at least one group and each group holds at least one number, which lets callers read
// groups[i][0] unchecked. An empty text gives a single 0, which resets, and "1;;4" reads as 1, 0,
// 4.
Parameters SplitParameters(const std::string& text) {
    Parameters groups(1, std::vector<int>(1, 0));
    for (char c : text) {
        if (c == ';') {
            groups.push_back(std::vector<int>(1, 0));
        } else if (c == ':') {
            groups.back().push_back(0);
        } else if (c >= '0' && c <= '9') {
            int& value = groups.back().back();
            // Further digits are dropped once the value reaches 100000, so it stays below 1000000
            // and cannot overflow.
            if (value < 100000) value = value * 10 + (c - '0');
        }
    }
    return groups;
}

// An extended colour (38 or 48): from its own colon-separated parts, or from the groups after it. False when
// unusable.
bool ExtendedColour(const Parameters& groups, size_t& i, TerminalColour& colour) {
    std::vector<int> parts(groups[i].begin() + 1, groups[i].end());
    // With nothing after a colon in its own group, the colour is in the semicolon form, and the
    // first number of each later group serves as a part.
    if (parts.empty()) {
        for (size_t j = i + 1; j < groups.size(); ++j) parts.push_back(groups[j][0]);
        // The groups that belong to the colour are stepped over through `i`, or the caller would
        // read them as codes. In 38;5;1;4 the 5 and the 1 are consumed and only the 4 switches
        // underline on.
        size_t used = parts.empty() ? 0 : parts[0] == 5 ? 2 : parts[0] == 2 ? 4 : 1;
        // A sequence cut short, such as 38;5, has fewer groups than its kind needs; the limit
        // keeps `i` on the last group.
        if (used > parts.size()) used = parts.size();
        i += used;
    } else if (parts[0] == 2 && parts.size() > 4) {
        parts.erase(parts.begin() + 1, parts.end() - 3);  // drop the colour space of 38:2:id:r:g:b
    }
    if (parts.size() >= 2 && parts[0] == 5) {
        colour = PaletteEntry(parts[1]);
        return true;
    }
    if (parts.size() >= 4 && parts[0] == 2) {
        colour = {TerminalColour::Rgb, uint32_t((parts[1] & 0xFF) << 16 | (parts[2] & 0xFF) << 8 | (parts[3] & 0xFF))};
        return true;
    }
    return false;
}

// The style that an SGR code switches on (1-9) or off (21-29); 0 for other codes.
uint8_t StyleOf(int code) {
    static const uint8_t Styles[10] = {0,          StyleBold,  StyleDim,     StyleItalic, StyleUnderline,
                                       StyleBlink, StyleBlink, StyleReverse, StyleHidden, StyleStrike};
    if (code >= 1 && code <= 9) return Styles[code];
    if (code == 21) return StyleUnderline;  // double underline
    // One code ends both bold and dim, so both bits come back together.
    if (code == 22) return StyleBold | StyleDim;
    // The off codes lie 20 above the on codes, 24 - 20 = 4 for underline. 26 is left out, since it
    // would otherwise land on entry 6 and end blinking.
    if (code >= 23 && code <= 29 && code != 26) return Styles[code - 20];
    return 0;
}

// Codes act from left to right on the rendition passed in, so a later one overrides an earlier
// one: "31;0" ends in the defaults. Unknown codes change nothing.
void ApplyGraphicRendition(const std::string& text, Rendition& r) {
    Parameters groups = SplitParameters(text);
    for (size_t i = 0; i < groups.size(); ++i) {
        int code = groups[i][0];
        if (code == 0) {
            r = Rendition();
        } else if (code == 4 && groups[i].size() > 1) {  // 4:0 no underline, 4:1 ... 4:5 underline styles
            r.styles = uint8_t(groups[i][1] == 0 ? r.styles & ~StyleUnderline : r.styles | StyleUnderline);
        } else if (code >= 1 && code <= 9) {
            r.styles |= StyleOf(code);
        } else if (code >= 21 && code <= 29) {
            r.styles = uint8_t(code == 21 ? r.styles | StyleUnderline : r.styles & ~StyleOf(code));
        } else if (code >= 30 && code <= 37) {
            r.foreground = PaletteEntry(code - 30);
        } else if (code >= 90 && code <= 97) {
            r.foreground = PaletteEntry(code - 90 + Bright);
        } else if (code >= 40 && code <= 47) {
            r.background = PaletteEntry(code - 40);
        } else if (code >= 100 && code <= 107) {
            r.background = PaletteEntry(code - 100 + Bright);
        } else if (code == 39) {
            r.foreground = TerminalColour();
        } else if (code == 49) {
            r.background = TerminalColour();
        } else if (code == 38 || code == 48) {
            TerminalColour colour;
            // The colour is stored only on success, yet `i` may have moved on either way, so the
            // parts of an unusable colour are not taken for styles.
            if (ExtendedColour(groups, i, colour)) (code == 38 ? r.foreground : r.background) = colour;
        }
    }
}

// Skips the escape sequence starting at `at` (the Escape byte); an SGR sequence changes the rendition.
void ReadEscape(const std::string& text, size_t& at, Rendition& r) {
    // `at` moves forward even when the text ends right after the Escape, which keeps the loop in
    // ParsePaneText from standing still.
    ++at;
    if (at >= text.size()) return;
    char kind = text[at++];
    if (kind == '[') {
        size_t start = at;
        while (at < text.size() && !(text[at] >= 0x40 && text[at] <= 0x7E)) ++at;
        // Of the control sequences only those ending in 'm' have an effect; one cut off by the end
        // of the text is dropped without being applied.
        if (at < text.size() && text[at] == 'm') ApplyGraphicRendition(text.substr(start, at - start), r);
        if (at < text.size()) ++at;
    } else if (kind == ']' || kind == 'P' || kind == '_') {
        // These string sequences end at a Bell, one byte, or at Escape and a backslash, two bytes.
        // Without either the rest of the text is consumed.
        while (at < text.size() && text[at] != Bell &&
               !(text[at] == Escape && at + 1 < text.size() && text[at + 1] == '\\'))
            ++at;
        if (at < text.size()) at += text[at] == Bell ? 1 : 2;
    }
}

}  // namespace

uint8_t NearestPcColour(int red, int green, int blue, bool dark) {
    int best = 0;
    long bestDistance = -1;
    for (int c = 0; c < (dark ? 8 : 16); ++c) {
        long dr = red - PcPalette[c][0], dg = green - PcPalette[c][1], db = blue - PcPalette[c][2];
        long distance = dr * dr + dg * dg + db * db;
        // Only a strictly smaller distance replaces the best, so on a tie the lower number wins:
        // 255, 135, 0 is 9725 away from both 6 and 12 and becomes 6.
        if (bestDistance < 0 || distance < bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    return uint8_t(best);
}

PaneScreen ParsePaneText(const std::string& captured, int width, int height) {
    PaneScreen screen;
    screen.width = width;
    screen.height = height;
    screen.rows.assign(size_t(height), std::vector<PaneCell>(size_t(width)));
    // The rendition lives outside the loop and is not reset at a line break, so colours carry over
    // to the next row.
    Rendition rendition;
    int row = 0, column = 0;
    auto put = [&](uint8_t character, const std::string& glyph) {
        // Cells outside the pane are dropped, but the column still counts on, so an overlong line
        // neither wraps nor writes past its row.
        if (row < height && column < width)
            screen.rows[size_t(row)][size_t(column)] = {
                character,
                rendition.Attribute(),
                {glyph, rendition.foreground, rendition.background, rendition.styles}};
        ++column;
    };
    for (size_t at = 0; at < captured.size();) {
        char c = captured[at];
        if (c == '\n') {
            ++row;
            column = 0;
            ++at;
        } else if (c == Escape) {
            ReadEscape(captured, at, rendition);
        } else if (uint8_t(c) < 0x20 || c == 0x7F) {
            ++at;
        } else {
            size_t start = at;
            char32_t character = NextUtf8(captured, at);
            std::string glyph = captured.substr(start, at - start);
            if (IsCombiningMark(character)) {
                // A mark takes no column of its own but joins the cell before it; at the start of
                // a row `last` is -1 and the mark is dropped.
                int last = column - 1;
                if (last > 0 && row < height && last < width &&
                    screen.rows[size_t(row)][size_t(last)].shown.glyph.empty())
                    --last;  // the mark sits on the wide character that both columns show
                if (last >= 0 && row < height && last < width) {
                    PaneCell& cell = screen.rows[size_t(row)][size_t(last)];
                    cell.character = ComposeCp437(cell.character, character);
                    cell.shown.glyph += glyph;
                }
            } else if (IsWideCharacter(character)) {
                put(Cp437StandIn, glyph);
                // The empty glyph marks the right half of a wide character. The combining-mark
                // case above and CellAt in terminal.cpp both recognise it by that.
                put(' ', "");
            } else {
                put(UnicodeToCp437(character), glyph);
            }
        }
    }
    return screen;
}

uint8_t PcRowsFor(int paneHeight, int terminalRows) {
    int rows = paneHeight < terminalRows ? paneHeight : terminalRows;
    // The largest of the three sizes that fits: 60 pane rows in a 45-row terminal give 43.
    // Anything under 43 gives 25, even when fewer rows exist.
    return rows >= 50 ? 50 : rows >= 43 ? 43 : 25;
}

int CropStart(int cursor, int paneSize, int shownSize) {
    if (paneSize <= shownSize || cursor < shownSize) return 0;
    // Centres the cursor, then stops at the pane's end: with 200 cells and 80 shown, cursor 100
    // starts at 60, while cursor 190 would start at 150 and is held at 120.
    int start = cursor - shownSize / 2;
    return start < paneSize - shownSize ? start : paneSize - shownSize;
}
