// quorva-term's terminal: ncurses takes the terminal over and decodes its keys; the screen is written straight as
// ECMA-48 sequences (the PC's cells in its 16 colours, code page 437 as UTF-8; the cells behind the viewer in the
// terminal's own colours, 256 and RGB ones included, and styles), which ncurses's colour pairs could not all hold.
#include "programs/quorva-term/terminal.h"
#include <curses.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <string>
#include "guide/dump/cp437.h"
#include "platform/host/simulated_pc.h"
#include "programs/quorva-term/key_map.h"
#include "programs/quorva-term/utf8_to_cp437.h"

namespace {

enum : uint8_t { ScrollLockFlag = 0x10 };
enum : int { EscDelayMilliseconds = 25, CtrlC = 3, Esc = 27 };

// PC colour numbers (blue = 1, red = 4) to the terminal's (red = 1, blue = 4).
const uint8_t TerminalOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum class Colours { Sixteen, Eight, None };  // bright PC foregrounds as bright colours, as bold, or no colour

bool started = false;
Colours colours = Colours::None;
std::vector<std::vector<PaneCell>> backdrop;
std::vector<std::string> shown;  // each cell as last written: its SGR parameters and glyph; "" when unknown
int shownCursor = -1;
std::string output;

void Flush() {
    for (size_t at = 0; at < output.size();) {
        ssize_t n = write(STDOUT_FILENO, output.data() + at, output.size() - at);
        if (n <= 0) break;
        at += size_t(n);
    }
    output.clear();
}

void Put(const char* capability) {
    const char* s = tigetstr(capability);
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) output += s;
}

std::string ColourParameters(const TerminalColour& c, int base) {
    if (c.kind == TerminalColour::Default) return std::to_string(base + 9);
    if (c.kind == TerminalColour::Rgb)
        return std::to_string(base + 8) + ";2;" + std::to_string(c.value >> 16) + ";" +
               std::to_string(c.value >> 8 & 0xFF) + ";" + std::to_string(c.value & 0xFF);
    if (c.value < 8) return std::to_string(base + int(c.value));
    if (c.value < 16) return std::to_string(base + 60 + int(c.value) - 8);
    return std::to_string(base + 8) + ";5;" + std::to_string(c.value);
}

// The SGR parameters of a terminal cell.
std::string TerminalRendition(const TerminalCell& cell) {
    static const char* const StyleCodes[8] = {"1", "2", "3", "4", "5", "7", "8", "9"};
    std::string sgr = "0";
    for (int bit = 0; bit < 8; ++bit) {
        if (cell.styles & (1 << bit)) sgr += std::string(";") + StyleCodes[bit];
    }
    return sgr + ";" + ColourParameters(cell.foreground, 30) + ";" + ColourParameters(cell.background, 40);
}

// The SGR parameters of a PC attribute byte (the blink bit is not shown).
std::string PcRendition(uint8_t attribute) {
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    switch (colours) {
    case Colours::Sixteen:
        return "0;" + std::to_string((fg & 8 ? 90 : 30) + TerminalOfPcColour[fg & 7]) + ";" +
               std::to_string(40 + TerminalOfPcColour[bg]);
    case Colours::Eight:
        return std::string(fg & 8 ? "0;1;" : "0;") + std::to_string(30 + TerminalOfPcColour[fg & 7]) + ";" +
               std::to_string(40 + TerminalOfPcColour[bg]);
    case Colours::None: break;
    }
    return std::string("0") + (fg & 8 ? ";1" : "") + (bg != 0 ? ";7" : "");
}

// What the cell at (row, column) shows: its SGR parameters, a separator, its glyph ("" for a wide character's right
// half, which the left one covers).
std::string CellAt(uint8_t row, uint8_t column) {
    uint8_t character = uint8_t(SimulatedPc::ScreenRow(uint8_t(row + 1))[column]);
    uint8_t attribute = SimulatedPc::ScreenAttribute(uint8_t(column + 1), uint8_t(row + 1));
    auto fromBackdrop = [&](uint8_t r, uint8_t c) {
        if (r >= backdrop.size() || c >= backdrop[r].size()) return false;
        const PaneCell& cell = backdrop[r][c];
        return uint8_t(SimulatedPc::ScreenRow(uint8_t(r + 1))[c]) == cell.character &&
               SimulatedPc::ScreenAttribute(uint8_t(c + 1), uint8_t(r + 1)) == (cell.attribute | BackdropMark);
    };
    if (fromBackdrop(row, column)) {
        const TerminalCell& cell = backdrop[row][column].shown;
        bool wideLeft = column + 1u < backdrop[row].size() && backdrop[row][column + 1].shown.glyph.empty();
        bool rightHalf = cell.glyph.empty();
        // A wide character shows only while both of its columns are behind the viewer.
        if (wideLeft && column + 1u < SimulatedPc::ScreenColumns() && fromBackdrop(row, uint8_t(column + 1)))
            return TerminalRendition(cell) + "|" + cell.glyph;
        if (rightHalf && column > 0 && fromBackdrop(row, uint8_t(column - 1))) return TerminalRendition(cell) + "|";
        if (!wideLeft && !rightHalf) return TerminalRendition(cell) + "|" + cell.glyph;
        return TerminalRendition(cell) + "| ";
    }
    std::string glyph;
    AppendUtf8(glyph, Cp437ToUnicode(character));
    return PcRendition(attribute) + "|" + glyph;
}

// The cursor as the BIOS keeps it: hidden when its start line has bit 5 set or lies below its end line.
int CursorVisibility() {
    uint16_t shape = SimulatedPc::CursorShape();
    uint8_t start = uint8_t(shape >> 8), end = uint8_t(shape & 0x1F);
    if ((start & 0x20) || (start & 0x1F) > end) return 0;
    return (start & 0x1F) + 2 < end ? 2 : 1;
}

void MoveTo(int row, int column) {
    output += "\x1B[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Writes the cells that changed since the last time (all of them when `force`), then places the cursor.
void DrawScreen(bool force) {
    uint8_t rows = SimulatedPc::ScreenRows(), columns = SimulatedPc::ScreenColumns();
    if (force || shown.size() != size_t(rows) * columns) shown.assign(size_t(rows) * columns, "");
    bool changed = false;
    std::string rendition;  // the SGR parameters in force; "" before the first cell written
    for (uint8_t r = 0; r < rows && r < LINES; ++r) {
        std::vector<std::string> cells;
        for (uint8_t c = 0; c < columns; ++c) cells.push_back(CellAt(r, c));
        int next = -1;  // where the terminal's cursor stands after the last cell written on this row
        for (uint8_t c = 0; c < columns && c < COLS; ++c) {
            std::string& last = shown[size_t(r) * columns + c];
            if (cells[c] == last) continue;
            last = cells[c];
            size_t bar = cells[c].find('|');
            std::string glyph = cells[c].substr(bar + 1);
            if (glyph.empty()) continue;  // the right half of a wide character, written with its left half
            if (next != c) MoveTo(r, c);
            std::string sgr = cells[c].substr(0, bar);
            if (sgr != rendition) output += "\x1B[" + sgr + "m";
            rendition = sgr;
            output += glyph;
            changed = true;
            bool wide = c + 1 < columns && cells[c + 1].back() == '|';
            next = c + (wide ? 2 : 1);
        }
    }
    if (changed) output += "\x1B[0m";
    int visibility = CursorVisibility();
    int cursor = (SimulatedPc::CursorRow() << 16) | (SimulatedPc::CursorColumn() << 8) | visibility;
    if (changed || cursor != shownCursor) {
        Put(visibility == 0 ? "civis" : visibility == 2 ? "cvvis" : "cnorm");
        MoveTo(SimulatedPc::CursorRow(), SimulatedPc::CursorColumn());
        shownCursor = cursor;
    }
    Flush();
}

// The viewer's warning tone becomes the terminal's bell.
void RingForTones() {
    for (const SimulatedPc::SpeakerEvent& e : SimulatedPc::SpeakerLog()) {
        if (e.hertz != 0) output += "\a";
    }
    SimulatedPc::ClearSpeakerLog();
}

void LeaveOnSignal(int) {
    StopTerminal();
    _exit(130);
}

// The key after an Esc that came with it: Alt and that key. False, with the key put back, when it was none of
// those (a lone Esc).
bool AltKeyAfterEsc(uint16_t& code) {
    wint_t next;
    wtimeout(stdscr, EscDelayMilliseconds);
    int kind = wget_wch(stdscr, &next);
    if (kind == ERR) return false;
    if (kind == OK && next >= 0x20 && next < 0x7F) {
        char c = char(next);
        bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        code = letterOrDigit ? SimulatedPc::AltKey(c) : uint16_t(NoBiosKey);
        return true;
    }
    if (kind == KEY_CODE_YES) {
        ungetch(int(next));
    } else {
        unget_wch(wchar_t(next));
    }
    return false;
}

}  // namespace

void SetBackdrop(const std::vector<std::vector<PaneCell>>& cells) { backdrop = cells; }

bool StartTerminal() {
    setlocale(LC_ALL, "");
    set_escdelay(EscDelayMilliseconds);
    if (newterm(nullptr, stdout, stdin) == nullptr) return false;
    started = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    int count = tigetnum("colors");
    colours = count >= 16 ? Colours::Sixteen : count >= 8 ? Colours::Eight : Colours::None;
    signal(SIGTERM, LeaveOnSignal);
    signal(SIGHUP, LeaveOnSignal);
    refresh();  // ncurses clears the screen once; from here on the screen is written here, stdscr stays untouched
    shown.clear();
    shownCursor = -1;
    return true;
}

void StopTerminal() {
    if (!started) return;
    started = false;
    output += "\x1B[0m";
    Put("cnorm");
    MoveTo(0, 0);  // where ncurses believes the cursor is, so that its moves on leaving come out right
    Flush();
    endwin();
}

bool TerminalKey(bool wait, uint16_t& code) {
    RingForTones();
    DrawScreen(false);
    for (;;) {
        wtimeout(stdscr, wait ? -1 : 0);
        wint_t key;
        int kind = wget_wch(stdscr, &key);
        if (kind == ERR) return false;
        if (kind == KEY_CODE_YES && key == KEY_RESIZE) {
            clearok(curscr, TRUE);
            refresh();
            DrawScreen(true);
            continue;
        }
        if (kind == KEY_CODE_YES && key == ScrollLockToggleKey) {
            SimulatedPc::SetKeyboardFlags(uint8_t(SimulatedPc::PeekByte(0x40, 0x17) ^ ScrollLockFlag));
            continue;
        }
        if (kind == OK && key == CtrlC) throw LeftWithCtrlC();
        if (kind == OK && key == Esc && AltKeyAfterEsc(code)) {
            if (code != NoBiosKey) return true;
        } else if (kind == OK && key >= 0x80) {
            uint8_t character = UnicodeToCp437(char32_t(key));
            code = character == Cp437StandIn ? uint16_t(NoBiosKey) : uint16_t(character);
            if (code != NoBiosKey) return true;
        } else {
            code = BiosKeyFor(int(key));
            if (code != NoBiosKey) return true;
        }
        if (!wait) return false;
    }
}
