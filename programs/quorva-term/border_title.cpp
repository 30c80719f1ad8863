// tmux's pane titles in the border lines: the #[...] styles of the expanded pane-border-format turned into SGR
// sequences, so that the pane text parser gives the cells, placed by their alignment.
#include "programs/quorva-term/border_title.h"
#include <stdlib.h>
#include <string.h>
#include "programs/quorva-term/utf8_to_cp437.h"

namespace {

enum Align { Left, Centre, Right, Aligns };

// The SGR codes of a cell style, in the order of the StyleBold ... StyleStrike bits.
const int StyleCodes[8] = {1, 2, 3, 4, 5, 7, 8, 9};

std::string Sgr(const std::string& codes) { return "\x1b[" + codes + "m"; }

std::string ColourCodes(const TerminalColour& colour, int extended) {
    switch (colour.kind) {
    case TerminalColour::Default: return std::to_string(extended + 1);
    case TerminalColour::Palette: return std::to_string(extended) + ";5;" + std::to_string(colour.value);
    case TerminalColour::Rgb:
        return std::to_string(extended) + ";2;" + std::to_string(colour.value >> 16) + ";" +
               std::to_string(colour.value >> 8 & 0xFF) + ";" + std::to_string(colour.value & 0xFF);
    }
    return "";
}

// The SGR sequence that gives a cell's colours and styles from scratch.
std::string RenditionOf(const TerminalCell& cell) {
    std::string codes = "0;" + ColourCodes(cell.foreground, 38) + ";" + ColourCodes(cell.background, 48);
    for (int bit = 0; bit < 8; ++bit)
        if (cell.styles & (1 << bit)) codes += ";" + std::to_string(StyleCodes[bit]);
    return Sgr(codes);
}

// A tmux colour (red, brightred, colour196, #ff0000, default) as the SGR codes for the foreground (`base` 30) or
// the background (40); "" when tmux would not know it.
std::string TmuxColour(const std::string& name, int base) {
    static const char* const Names[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
    for (int i = 0; i < 8; ++i) {
        if (name == Names[i]) return std::to_string(base + i);
        if (name == std::string("bright") + Names[i]) return std::to_string(base + 60 + i);
    }
    if (name == "default" || name == "terminal") return std::to_string(base + 9);
    for (const char* prefix : {"colour", "color"}) {
        size_t length = strlen(prefix);
        if (name.compare(0, length, prefix) == 0 && name.size() > length && name.size() <= length + 3)
            return std::to_string(base + 8) + ";5;" + std::to_string(atoi(name.c_str() + length) & 0xFF);
    }
    if (name.size() == 7 && name[0] == '#') {
        long rgb = strtol(name.c_str() + 1, nullptr, 16);
        return std::to_string(base + 8) + ";2;" + std::to_string(rgb >> 16) + ";" + std::to_string(rgb >> 8 & 0xFF) +
               ";" + std::to_string(rgb & 0xFF);
    }
    return "";
}

// One item of a #[...] style as SGR codes ("" for what does not change the cells: lists, ranges, fills).
std::string StyleItem(const std::string& item) {
    if (item.compare(0, 3, "fg=") == 0) return TmuxColour(item.substr(3), 30);
    if (item.compare(0, 3, "bg=") == 0) return TmuxColour(item.substr(3), 40);
    if (item == "none") return "22;23;24;25;27;28;29";
    static const struct {
        const char* name;
        int code;
    } Attributes[] = {{"bright", 1},
                      {"bold", 1},
                      {"dim", 2},
                      {"italics", 3},
                      {"underscore", 4},
                      {"blink", 5},
                      {"reverse", 7},
                      {"hidden", 8},
                      {"strikethrough", 9},
                      {"double-underscore", 4},
                      {"curly-underscore", 4},
                      {"dotted-underscore", 4},
                      {"dashed-underscore", 4}};
    bool off = item.compare(0, 2, "no") == 0;
    std::string name = off ? item.substr(2) : item;
    for (const auto& a : Attributes) {
        if (name == a.name) return std::to_string(off ? (a.code <= 2 ? 22 : a.code + 20) : a.code);
    }
    return "";
}

// The text of one alignment: SGR sequences and characters for the pane text parser, and the columns it takes.
struct Part {
    std::string text;
    std::string rendition;  // the rendition the text ends in
    int columns = 0;
};

}  // namespace

void DrawBorderTitle(PaneScreen& window, int row, int left, int width, const std::string& title) {
    if (row < 0 || row >= window.height || width <= 0 || left < 0 || left + width > window.width) return;
    std::vector<PaneCell>& cells = window.rows[size_t(row)];
    // tmux starts the title in the style of the border cell it last drew there.
    const std::string border = RenditionOf(cells[size_t(left + width - 1)].shown);
    std::string rendition = border;
    Part parts[Aligns];
    Align align = Left;
    for (size_t at = 0; at < title.size();) {
        if (title.compare(at, 2, "#[") == 0) {
            size_t end = title.find(']', at);
            if (end == std::string::npos) break;
            std::string style = title.substr(at + 2, end - at - 2);
            at = end + 1;
            for (size_t start = 0; start <= style.size();) {
                size_t stop = style.find_first_of(", ", start);
                if (stop == std::string::npos) stop = style.size();
                std::string item = style.substr(start, stop - start);
                start = stop + 1;
                if (item == "default") {
                    rendition = border;
                } else if (item.compare(0, 6, "align=") == 0) {
                    std::string where = item.substr(6);
                    align = where == "right" ? Right : where == "centre" || where == "absolute-centre" ? Centre : Left;
                } else if (!StyleItem(item).empty()) {
                    rendition += Sgr(StyleItem(item));
                }
            }
            continue;
        }
        if (title.compare(at, 2, "##") == 0) ++at;  // "##" stands for "#"
        size_t start = at;
        char32_t character = NextUtf8(title, at);
        if (character < 0x20 || character == 0x7F) continue;  // a control would reach the parser as a sequence
        Part& part = parts[align];
        if (part.rendition != rendition) part.text += rendition;
        part.rendition = rendition;
        part.text += title.substr(start, at - start);
        part.columns += IsCombiningMark(character) ? 0 : IsWideCharacter(character) ? 2 : 1;
    }
    for (int a = Left; a < Aligns; ++a) {
        const Part& part = parts[a];
        if (part.columns == 0) continue;
        int start = a == Left ? 0 : a == Centre ? (width - part.columns) / 2 : width - part.columns;
        PaneScreen text = ParsePaneText(part.text, part.columns, 1);
        for (int i = 0; i < part.columns; ++i) {
            if (start + i >= 0 && start + i < width) cells[size_t(left + start + i)] = text.rows[0][size_t(i)];
        }
    }
}
