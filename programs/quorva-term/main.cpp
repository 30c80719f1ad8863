// quorva-term: the Quorva viewer in a terminal, popped up over a tmux pane or over a DOS prompt with a word at it.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include "programs/quorva-term/utf8_to_cp437.h"
#include "programs/quorva-term/guides_folder.h"
#include "programs/quorva-term/popup_run.h"
#include "programs/quorva-term/tmux_keys.h"
#include "programs/quorva-term/tmux_pane.h"

namespace {

// One text for two ends: --help prints it on standard output and exits with 0, FailUsage prints it
// on standard error and exits with 2.
const char Usage[] =
    "Usage: quorva-term [--rows 25|43|50] GUIDE.NG [WORD]\n"
    "       quorva-term --over PANE [GUIDE.NG]\n"
    "       quorva-term --tmux-keys [GUIDE.NG]\n"
    "\n"
    "Reads a guide in the terminal with the Quorva viewer, popped up as on DOS over an 80-column screen of 25, 43\n"
    "or 50 rows, looking up the word under the cursor.\n"
    "\n"
    "GUIDE.NG [WORD]: the screen behind the viewer is a DOS prompt with WORD typed at it (25 rows, or --rows).\n"
    "  As an editor's keyword program: in vim, :set keywordprg=quorva-term\\ /path/GUIDE.NG, then K on a word\n"
    "  looks it up; Esc returns to the editor (after vim's own Press ENTER prompt).\n"
    "--over PANE: the screen behind the viewer is tmux pane PANE (e.g. %3) as it shows now, cropped to 80 columns\n"
    "  and 25, 43 or 50 rows around its cursor; the word under the pane's cursor is looked up. Run inside tmux.\n"
    "--tmux-keys: prints lines for ~/.tmux.conf that make Shift+F1 (and keypad 5) pop the viewer up over the\n"
    "  current pane:  quorva-term --tmux-keys ~/guides/GUIDE.NG >> ~/.tmux.conf && tmux source ~/.tmux.conf\n"
    "\n"
    "Guides folder: $QUORVA_GUIDES, else ${XDG_DATA_HOME:-~/.local/share}/quorva. It is drive C: of the simulated\n"
    "PC: Options > Database lists the guides in it, and Options > Save options writes C:\\QUORVA.CFG there (the\n"
    "guide chosen, colours, window size), read at every start. Without GUIDE.NG the guide chosen there is shown,\n"
    "else the first guide of the folder. A GUIDE.NG given by path elsewhere is drive D:. A bare name not found\n"
    "here is looked for in the guides folder. Guides need DOS file names (at most 8 characters, a dot, 3 more).\n"
    "\n"
    "Options:\n"
    "  --rows N    the DOS screen's rows: 25 (the default), 43 or 50\n"
    "  -h, --help  show this text\n"
    "\n"
    "Keys: arrows, PgUp, PgDn, Home, End move; Enter chooses; Esc goes back and, at the top, ends the program;\n"
    "F10 ends it at once; F1 About box; F9 full or half screen; + and - next and previous long entry; in the\n"
    "search field also Ins, Del, Backspace and Ctrl-Y. F12 stands for Scroll Lock (toggles it): with the\n"
    "half-screen window, Up and Down then move the window. Ctrl-C leaves at once.\n"
    "\n"
    "Exit status: 0 when the viewer was left, 2 for a wrong command line, a missing file or one that is not a\n"
    "guide, a pane that cannot be read, no terminal, or a terminal type that terminfo does not know.\n";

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

// Callers rely on this not returning: they have no return or break after it, as in the switch of
// main.
[[noreturn]] void Fail(const std::string& message) {
    fprintf(stderr, "quorva-term: %s\n", message.c_str());
    exit(UsageError);
}

[[noreturn]] void FailUsage() {
    fputs(Usage, stderr);
    exit(UsageError);
}

// Reads options and words in any order and ends the program itself on --help or a wrong command
// line, so a caller gets only a usable combination. An option that lacks its value falls through
// to the test for a leading '-' and so ends in FailUsage.
Arguments ParseArguments(int argc, char** argv) {
    Arguments a;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            fputs(Usage, stdout);
            exit(0);
        } else if (arg == "--rows" && i + 1 < argc) {
            std::string rows = argv[++i];
            if (rows != "25" && rows != "43" && rows != "50") FailUsage();
            a.rows = uint8_t(atoi(rows.c_str()));
        } else if (arg == "--over" && i + 1 < argc && a.mode == Mode::Prompt) {
            // The mode can leave Prompt only once: a second --over, or --over together with
            // --tmux-keys, misses this branch and is refused as an unknown option.
            a.mode = Mode::OverPane;
            a.pane = argv[++i];
        } else if (arg == "--tmux-keys" && a.mode == Mode::Prompt) {
            a.mode = Mode::TmuxKeys;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            FailUsage();
        } else {
            words.push_back(arg);
        }
    }
    // Checked after the loop because the mode option may follow the words. A prompt needs one or
    // two words, the guide and the word to look up; the other modes take at most the guide.
    size_t most = a.mode == Mode::Prompt ? 2 : 1;
    if (words.size() > most || (a.mode == Mode::Prompt && words.empty())) FailUsage();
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

// The fallback of 25, for output that is no terminal or reports no size, makes PcRowsFor choose
// the smallest screen.
int TerminalRows() {
    winsize size{};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 ? size.ws_row : 25;
}

// An empty name gives a place left as constructed, which ChooseGuide takes as no guide given; a
// name that can't be placed ends the program.
GuidePlace PlacedGuide(const std::string& given, const std::string& folder) {
    GuidePlace place;
    std::string error;
    if (!given.empty() && !PlaceGuide(given, folder, place, error)) Fail(error);
    return place;
}

// The interrupted program: a DOS prompt on the top row with the word typed after it and the cursor behind it.
void PromptScene(const Arguments& a, PopupScene& scene) {
    // Converted before it is cut, so that the limit counts screen cells, one byte each, and can't
    // split a UTF-8 sequence.
    std::string word = Utf8ToCp437(a.word);
    if (word.size() > MaxWordLength) word.resize(MaxWordLength);
    std::string prompt = "C:\\>" + word;
    scene.rows = a.rows;
    scene.screen.assign(1, std::vector<PaneCell>(prompt.size()));
    for (size_t i = 0; i < prompt.size(); ++i) scene.screen[0][i].character = uint8_t(prompt[i]);
    scene.cursorRow = 0;
    // The cell just behind the word, counted from 0: "printf" fills columns 4 to 9, and the cursor
    // stands at 5 - 1 + 6 = 10.
    scene.cursorColumn = uint8_t(PromptColumn - 1 + word.size());
}

// The interrupted program: the pane's screen, the part around its cursor that fits the PC's screen.
void PaneScene(const Arguments& a, PopupScene& scene) {
    if (!InsideTmux()) Fail("--over reads a tmux pane: run it inside tmux (TMUX is not set)");
    CapturedPane pane;
    std::string error;
    if (!CapturePane(a.pane, pane, error)) Fail(error);
    // Never less than 25, so a lower pane leaves blank rows at the bottom of the PC's screen.
    scene.rows = PcRowsFor(pane.screen.height, TerminalRows());
    // Both starts follow the rule by which the tmux key lines place the popup, so the viewer's
    // background lies exactly over the pane's own text.
    int top = CropStart(pane.cursorY, pane.screen.height, scene.rows);
    int left = CropStart(pane.cursorX, pane.screen.width, PcColumns);
    scene.screen.clear();
    for (int row = top; row < pane.screen.height && row < top + scene.rows; ++row) {
        const std::vector<PaneCell>& cells = pane.screen.rows[size_t(row)];
        // A pane narrower than 80 columns gives shorter rows. In a wider one, with 200 columns and
        // the cursor at 100, left is 60 and columns 60 to 139 are copied.
        scene.screen.emplace_back(cells.begin() + left, cells.begin() + std::min(int(cells.size()), left + PcColumns));
    }
    // CropStart keeps a cursor that is inside the pane inside the shown part too, so neither
    // difference is negative or reaches the shown size.
    scene.cursorRow = uint8_t(pane.cursorY - top);
    scene.cursorColumn = uint8_t(pane.cursorX - left);
}

// The guide is resolved before anything is printed: a wrong name ends the program with no
// half-written lines in the configuration file. Without a guide the folder isn't needed and isn't
// looked up.
int TmuxKeys(const Arguments& a) {
    std::string guide;
    if (!a.guide.empty()) {
        std::string error;
        std::string folder = GuidesFolder(error);
        if (folder.empty()) Fail(error);
        guide = PlacedGuide(a.guide, folder).hostPath;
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
    scene.guidesFolder = GuidesFolder(error);
    if (scene.guidesFolder.empty()) Fail(error);
    scene.guide = PlacedGuide(a.guide, scene.guidesFolder);
    if (a.mode == Mode::OverPane) {
        PaneScene(a, scene);
    } else {
        PromptScene(a, scene);
    }
    // Done before the terminal is taken over, so that its errors are printed on a normal screen.
    PopupResult prepared = PreparePopup(scene);
    if (prepared == PopupResult::Ready) {
        RequireTerminal();
        prepared = ShowPopup();
    }
    // The cases that call Fail or FailTerminalType need no break, since neither returns. ShowPopup
    // gives the terminal back before it returns, so messages printed here stay readable.
    switch (prepared) {
    case PopupResult::Ready:
    case PopupResult::Ended: return 0;
    case PopupResult::NoMoreKeys: return 1;
    case PopupResult::NotAGuide: Fail(a.guide + ": not a guide database");
    case PopupResult::NoGuide: Fail("no guide: give GUIDE.NG, or put guides into " + scene.guidesFolder);
    case PopupResult::UnknownTerminal: FailTerminalType();
    }
    return 1;
}
