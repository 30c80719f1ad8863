// quorva-term: the Quorva viewer in a terminal, popped up over a tmux pane or over a DOS prompt with a word at it.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include "guide/dump/cp437.h"
#include "programs/quorva-term/utf8_to_cp437.h"
#include "programs/quorva-term/guides_folder.h"
#include "programs/quorva-term/popup_run.h"
#include "programs/quorva-term/tmux_keys.h"
#include "programs/quorva-term/tmux_pane.h"

namespace {

const char Usage[] =
    "Usage: quorva-term [--rows 25|43|50] [GUIDE.NG [WORD]]\n"
    "       quorva-term --over PANE [GUIDE.NG]\n"
    "       quorva-term --tmux-keys [GUIDE.NG]\n"
    "\n"
    "Reads a guide in the terminal with the Quorva viewer, popped up as on DOS over an 80-column screen of 25, 43\n"
    "or 50 rows, looking up the word under the cursor.\n"
    "\n"
    "GUIDE.NG [WORD]: the screen behind the viewer is a DOS prompt with WORD typed at it (25 rows, or --rows).\n"
    "  As an editor's keyword program: in vim, :set keywordprg=quorva-term\\ /path/GUIDE.NG, then K on a word\n"
    "  looks it up; Esc returns to the editor (after vim's own Press ENTER prompt).\n"
    "--over PANE: the screen behind the viewer is what the tmux window of pane PANE (e.g. %3) shows now, 80 columns\n"
    "  by 25, 43 or 50 rows over the pane's place, around its cursor (in copy mode the view and cursor there); the\n"
    "  word under that cursor is looked up. Run inside tmux; an error stays on the screen until a key.\n"
    "--tmux-keys: prints lines for ~/.tmux.conf that make Shift+F1 (and keypad 5) pop the viewer up over the\n"
    "  current pane:  quorva-term --tmux-keys ~/guides/GUIDE.NG >> ~/.tmux.conf && tmux source ~/.tmux.conf\n"
    "\n"
    "Guides folder: $QUORVA_GUIDES, else ${XDG_DATA_HOME:-~/.local/share}/quorva. It is drive C: of the simulated\n"
    "PC: Options > Database lists the guides in it, and Options > Save options writes C:\\QUORVA.CFG there (the\n"
    "guide chosen, colours, window size), read at every start. Without GUIDE.NG the guide chosen there is shown,\n"
    "else the first guide of the folder, else the manual installed with quorva-term (../share/quorva/QUORVA.NG\n"
    "from the folder of the quorva-term program, /usr/share/quorva/QUORVA.NG from the Debian package). A GUIDE.NG\n"
    "given by path elsewhere is drive D: (Save options notes its folder in drive-d there, so that a guide chosen\n"
    "on D: opens again). A bare name not found here is looked for in the guides folder. Guides need DOS file\n"
    "names (at most 8 characters, a dot, 3 more).\n"
    "\n"
    "Options:\n"
    "  --rows N    the DOS screen's rows: 25 (the default), 43 or 50\n"
    "  -h, --help  show this text\n"
    "\n"
    "Keys: arrows, PgUp, PgDn, Home, End move; Enter chooses; Esc goes back and, at the top, ends the program;\n"
    "F10 ends it at once; F1 About box; F9 full or half screen; + and - next and previous long entry; in the\n"
    "search field also Ins, Del, Backspace and Ctrl-Y. F12 stands for Scroll Lock (toggles it): with the\n"
    "half-screen window, Up and Down then move the window. Ctrl-C leaves at once. Alt+letter does nothing.\n"
    "\n"
    "Exit status: 0 when the viewer was left, 2 for a wrong command line, a missing file or one that is not a\n"
    "guide, a pane that cannot be read, no terminal, a terminal smaller than 80 columns or the rows asked for, or a\n"
    "terminal type that terminfo does not know.\n";

// PromptColumn counts from 1: "C:\>" fills the first four cells, so the word starts in the fifth.
// Four cells plus 75 of the word leave the last of the 80 columns for the cursor behind it.
enum : uint8_t { PromptColumn = 5, MaxWordLength = 75 };
enum : int { UsageError = 2 };

enum class Mode { Prompt, OverPane, TmuxKeys };

struct Arguments {
    Mode mode = Mode::Prompt;
    // Only PromptScene reads this; PaneScene works its rows out from the pane and the terminal.
    uint8_t rows = 25;
    std::string pane;
    std::string guide;  // as given; "" when none
    std::string word;
};

// Set when the program runs in a tmux popup (--over): an error stays on its screen until a key, or the popup would
// close before it could be read.
bool holdErrors = false;

// Waits for any key on the terminal, its input raw and unechoed for that time.
void WaitForKey() {
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char key[16];
    while (read(STDIN_FILENO, key, sizeof key) < 0 && errno == EINTR) {
    }
    tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a key's sequence
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

[[noreturn]] void Fail(const std::string& message) {
    fprintf(stderr, "quorva-term: %s\n", message.c_str());
    if (holdErrors && isatty(STDIN_FILENO)) {
        fputs("(press a key)", stderr);
        WaitForKey();
    }
    exit(UsageError);
}

// A wrong command line: one line that names the problem.
[[noreturn]] void FailUsage(const std::string& problem) { Fail(problem + "; try --help"); }

// The value of the option at argv[i], the next argument; a missing one is a wrong command line.
std::string OptionValue(int argc, char** argv, int& i, const char* what) {
    if (i + 1 >= argc) FailUsage(std::string(argv[i]) + " needs " + what);
    return argv[++i];
}

Arguments ParseArguments(int argc, char** argv) {
    Arguments a;
    std::vector<std::string> words;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            fputs(Usage, stdout);
            exit(0);
        } else if (arg == "--rows") {
            std::string rows = OptionValue(argc, argv, i, "a number of rows: 25, 43 or 50");
            if (rows != "25" && rows != "43" && rows != "50") FailUsage("--rows takes 25, 43 or 50, not " + rows);
            a.rows = uint8_t(atoi(rows.c_str()));
        } else if (arg == "--over" || arg == "--tmux-keys") {
            if (a.mode != Mode::Prompt) FailUsage("--over and --tmux-keys go alone, once");
            a.mode = arg == "--over" ? Mode::OverPane : Mode::TmuxKeys;
            if (a.mode == Mode::OverPane) a.pane = OptionValue(argc, argv, i, "a tmux pane, such as %3");
        } else {
            FailUsage("unknown option " + arg);
        }
    }
    holdErrors = a.mode == Mode::OverPane;
    size_t most = a.mode == Mode::Prompt ? 2 : 1;
    if (words.size() > most) FailUsage("one argument too many: " + words[most]);
    if (!words.empty()) a.guide = words[0];
    if (words.size() > 1) a.word = words[1];
    return a;
}

// The path goes into the key bindings, so that they don't depend on the PATH of the shell tmux
// starts. readlink writes no terminating zero, hence the string is built from the returned length;
// if the link can't be read, the bare name is left to PATH.
std::string ThisProgram() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string("quorva-term");
}

// Called after PreparePopup, so a guide that doesn't open is reported even when output is
// redirected.
void RequireTerminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        Fail("the viewer needs a terminal on standard input and output");
}

[[noreturn]] void FailTerminalType() {
    const char* type = getenv("TERM");
    Fail(std::string("the terminal type ") + (type != nullptr && *type ? type : "(TERM is not set)") + " is not known");
}

// The terminal's size on standard output; false when it does not say.
bool TerminalSize(int& columns, int& rows) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

int TerminalRows() {
    int columns = 0, rows = 0;
    return TerminalSize(columns, rows) ? rows : 25;
}

// The DOS screen must fit: a smaller terminal would cut the viewer's window.
void RequireRoom(uint8_t rows) {
    int columns = 0, have = 0;
    if (!TerminalSize(columns, have) || (columns >= PcColumns && have >= rows)) return;
    Fail("the terminal has " + std::to_string(columns) + "x" + std::to_string(have) + "; the viewer needs at least " +
         std::to_string(PcColumns) + "x" + std::to_string(rows) +
         (rows == 25 ? "" : " (--rows " + std::to_string(rows) + ")"));
}

// An empty name gives a place left as constructed, which ChooseGuide takes as no guide given; a
// name that can't be placed ends the program.
GuidePlace PlacedGuide(const std::string& given, const std::string& folder) {
    GuidePlace place;
    std::string error;
    if (!given.empty() && !PlaceGuide(given, folder, place, error)) Fail(error);
    return place;
}

// The interrupted program: a DOS prompt on the top row with the word typed after it and the cursor behind it, on a
// screen in the terminal's own colours.
void PromptScene(const Arguments& a, PopupScene& scene) {
    std::string word = Utf8ToCp437(a.word);
    if (word.size() > MaxWordLength) word.resize(MaxWordLength);
    std::string prompt = "C:\\>" + word;
    scene.rows = a.rows;
    scene.screen.assign(a.rows, std::vector<PaneCell>(PcColumns));
    for (size_t i = 0; i < prompt.size(); ++i) {
        PaneCell& cell = scene.screen[0][i];
        cell.character = uint8_t(prompt[i]);
        cell.shown.glyph.clear();
        AppendUtf8(cell.shown.glyph, Cp437ToUnicode(cell.character));
    }
    scene.cursorRow = 0;
    scene.cursorColumn = uint8_t(PromptColumn - 1 + word.size());
}

// The interrupted program: what the pane's window shows over the pane's place, the part around its cursor that
// fits the PC's screen.
void PaneScene(const Arguments& a, PopupScene& scene) {
    if (!InsideTmux()) Fail("--over reads a tmux pane: run it inside tmux (TMUX is not set)");
    CapturedWindow window;
    std::string error;
    if (!CaptureWindow(a.pane, window, error)) Fail(error);
    scene.rows = PcRowsFor(window.pane.screen.height, TerminalRows());
    Region region =
        PopupRegion(window.width, window.height, window.pane, window.cursorX, window.cursorY, PcColumns, scene.rows);
    scene.screen = CutRegion(window.screen, region, PcColumns, scene.rows);
    scene.cursorRow = uint8_t(window.pane.top + window.cursorY - region.top);
    scene.cursorColumn = uint8_t(window.pane.left + window.cursorX - region.left);
}

// None given, none chosen and none in the guides folder: the manual installed with the program, on drive D:,
// when it is a guide.
PopupResult PrepareInstalledManual(PopupScene& scene) {
    std::string manual = InstalledManual(ThisProgram()), error;
    if (manual.empty() || !PlaceGuide(manual, scene.guidesFolder, scene.guide, error)) return PopupResult::NoGuide;
    PopupResult prepared = PreparePopup(scene);
    return prepared == PopupResult::NotAGuide ? PopupResult::NoGuide : prepared;
}

int TmuxKeys(const Arguments& a) {
    std::string guide;
    if (!a.guide.empty()) {
        std::string error;
        std::string folder = GuidesFolder(error);
        PopupScene scene;
        scene.guidesFolder = folder;
        scene.guide = PlacedGuide(a.guide, folder);
        if (PreparePopup(scene) == PopupResult::NotAGuide) Fail(a.guide + ": not a guide database");
        guide = scene.guide.hostPath;
    }
    fputs(TmuxKeyLines(ThisProgram(), guide).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a = ParseArguments(argc, argv);
    if (a.mode == Mode::TmuxKeys) return TmuxKeys(a);
    PopupScene scene;
    std::string error;
    // Without a guides folder (no home to make it in) a guide given by path, or else the installed manual, is still
    // shown, on a PC without drive C:.
    scene.guidesFolder = GuidesFolder(error);
    scene.guide = PlacedGuide(a.guide, scene.guidesFolder);
    // Given no guide, drive D: is the one the settings were saved with, where the guide chosen may lie.
    if (a.guide.empty()) scene.guide.driveD = SavedDriveD(scene.guidesFolder);
    if (a.mode == Mode::OverPane) {
        PaneScene(a, scene);
    } else {
        PromptScene(a, scene);
    }
    PopupResult prepared = PreparePopup(scene);
    if (prepared == PopupResult::NoGuide) prepared = PrepareInstalledManual(scene);
    if (prepared == PopupResult::Ready) {
        RequireTerminal();
        if (a.mode == Mode::Prompt) RequireRoom(scene.rows);
        prepared = ShowPopup(scene);
    }
    switch (prepared) {
    case PopupResult::Ready:
    case PopupResult::Ended: return 0;
    case PopupResult::NoMoreKeys: return 1;
    case PopupResult::NotAGuide: Fail(a.guide + ": not a guide database");
    case PopupResult::NoGuide:
        Fail(scene.guidesFolder.empty() ? error : "no guide: give GUIDE.NG, or put guides into " + scene.guidesFolder);
    case PopupResult::UnknownTerminal: FailTerminalType();
    }
    return 1;
}
