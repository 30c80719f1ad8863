// quorva-term's terminal: ncurses output of the simulated text screen (code page 437 as UTF-8, the PC's 16 colours)
// and its keys as BIOS key words.
#include "programs/quorva-term/terminal.h"
#include <curses.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <vector>
#include "platform/host/simulated_pc.h"
#include "guide/dump/cp437.h"
#include "programs/quorva-term/key_map.h"

namespace {

enum : uint8_t { ScrollLockFlag = 0x10 };
enum : int { EscDelayMilliseconds = 25, CtrlC = 3 };

// PC colour numbers (blue = 1, red = 4) to curses colour numbers (red = 1, blue = 4).
const short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool started = false;
bool brightColours = false;  // 16 colours and a pair for each of the 128 PC combinations
bool basicColours = false;   // 8 colours and 64 pairs; bright foregrounds become bold
std::vector<uint8_t> shown;  // the cells drawn last, to draw only when the screen changed
int shownCursor = -1;

void SetUpColours() {
    if (!has_colors()) return;
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 129) {
        brightColours = true;
        for (short bg = 0; bg < 8; ++bg)
            for (short fg = 0; fg < 16; ++fg)
                init_pair(short(1 + bg * 16 + fg), short(CursesColour[fg & 7] + (fg & 8)), CursesColour[bg]);
    } else if (COLOR_PAIRS >= 64) {
        // Pair 0 is the terminal's own and cannot be set: black on black shows in the default colours.
        basicColours = true;
        for (short bg = 0; bg < 8; ++bg)
            for (short fg = 0; fg < 8; ++fg)
                if (bg != 0 || fg != 0) init_pair(short(bg * 8 + fg), CursesColour[fg], CursesColour[bg]);
    }
}

// The curses attributes and colour pair of a PC attribute byte (the blink bit is ignored).
void Rendition(uint8_t attribute, attr_t& attrs, short& pair) {
    uint8_t fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    attrs = A_NORMAL;
    pair = 0;
    if (brightColours) {
        pair = short(1 + bg * 16 + fg);
    } else if (basicColours) {
        pair = short(bg * 8 + (fg & 7));
        if (fg & 8) attrs |= A_BOLD;
    } else {
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
    }
}

std::vector<uint8_t> ScreenCells() {
    std::vector<uint8_t> cells;
    uint8_t rows = SimulatedPc::ScreenRows(), columns = SimulatedPc::ScreenColumns();
    for (uint8_t r = 1; r <= rows; ++r) {
        std::string text = SimulatedPc::ScreenRow(r);
        for (uint8_t c = 1; c <= columns; ++c) {
            cells.push_back(uint8_t(text[c - 1]));
            cells.push_back(SimulatedPc::ScreenAttribute(c, r));
        }
    }
    return cells;
}

// The cursor as the BIOS keeps it: hidden when its start line has bit 5 set or lies below its end line.
int CursorVisibility() {
    uint16_t shape = SimulatedPc::CursorShape();
    uint8_t start = uint8_t(shape >> 8), end = uint8_t(shape & 0x1F);
    if ((start & 0x20) || (start & 0x1F) > end) return 0;
    return (start & 0x1F) + 2 < end ? 2 : 1;
}

void DrawScreen(bool force) {
    std::vector<uint8_t> cells = ScreenCells();
    int cursor = (SimulatedPc::CursorRow() << 16) | (SimulatedPc::CursorColumn() << 8) | CursorVisibility();
    if (!force && cells == shown && cursor == shownCursor) return;
    uint8_t columns = SimulatedPc::ScreenColumns();
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        int row = int(i / 2 / columns), column = int(i / 2 % columns);
        if (row >= LINES || column >= COLS) continue;
        wchar_t glyph[2] = {wchar_t(Cp437ToUnicode(cells[i])), 0};
        attr_t attrs;
        short pair;
        Rendition(cells[i + 1], attrs, pair);
        cchar_t cell;
        setcchar(&cell, glyph, attrs, pair, nullptr);
        mvadd_wch(row, column, &cell);
    }
    curs_set(CursorVisibility());
    move(SimulatedPc::CursorRow(), SimulatedPc::CursorColumn());
    refresh();
    shown = cells;
    shownCursor = cursor;
}

// The viewer's warning tone becomes the terminal's bell.
void RingForTones() {
    for (const SimulatedPc::SpeakerEvent& e : SimulatedPc::SpeakerLog()) {
        if (e.hertz != 0) beep();
    }
    SimulatedPc::ClearSpeakerLog();
}

void LeaveOnSignal(int) {
    StopTerminal();
    _exit(130);
}

}  // namespace

bool StartTerminal() {
    setlocale(LC_ALL, "");
    set_escdelay(EscDelayMilliseconds);
    if (newterm(nullptr, stdout, stdin) == nullptr) return false;
    started = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    SetUpColours();
    signal(SIGTERM, LeaveOnSignal);
    signal(SIGHUP, LeaveOnSignal);
    shown.clear();
    return true;
}

void StopTerminal() {
    if (!started) return;
    started = false;
    curs_set(1);
    endwin();
}

bool TerminalKey(bool wait, uint16_t& code) {
    RingForTones();
    DrawScreen(false);
    nodelay(stdscr, wait ? FALSE : TRUE);
    for (;;) {
        int key = getch();
        if (key == ERR) return false;
        if (key == KEY_RESIZE) {
            clear();
            DrawScreen(true);
            continue;
        }
        if (key == CtrlC) LeaveOnSignal(SIGINT);
        if (key == ScrollLockToggleKey) {
            SimulatedPc::SetKeyboardFlags(uint8_t(SimulatedPc::PeekByte(0x40, 0x17) ^ ScrollLockFlag));
            continue;
        }
        code = BiosKeyFor(key);
        if (code != NoBiosKey) return true;
        if (!wait) return false;
    }
}
