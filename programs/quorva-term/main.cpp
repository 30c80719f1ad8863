// quorva-term: the Quorva viewer in a terminal, popped up over a simulated DOS prompt with a word typed at it.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "guide/guide_file.h"
#include "platform/host/simulated_pc.h"
#include "programs/quorva-term/terminal.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "viewer/popup_entry.h"
#include "viewer/settings.h"

namespace {

const char Usage[] =
    "Usage: quorva-term [--rows 25|43|50] GUIDE.NG [WORD]\n"
    "\n"
    "Reads a guide in the terminal with the Quorva viewer. The viewer pops up over an 80-column DOS screen\n"
    "(25 rows, or 43 or 50 with --rows) showing a prompt with WORD typed after it, and looks WORD up in the\n"
    "guide's first menu entry. The guide's folder is drive C: of the simulated PC; Options > Database lists\n"
    "the guides in it. GUIDE.NG must have a DOS name (at most 8 characters, a dot and 3 more).\n"
    "\n"
    "Keys: arrows, PgUp, PgDn, Home, End move; Enter chooses; Esc goes back and, at the top, ends the program;\n"
    "F10 ends it at once; F1 About box; F9 full or half screen; + and - next and previous long entry; in the\n"
    "search field also Ins, Del, Backspace and Ctrl-Y. F12 stands for Scroll Lock (toggles it): with the\n"
    "half-screen window, Up and Down then move the window. Ctrl-C leaves at once.\n"
    "\n"
    "Options > Save options writes QUORVA.CFG into the guide's folder (C:\\QUORVA.CFG, next to the\n"
    "simulated program C:\\QUORVA.EXE); it is read at every start.\n";

enum : uint8_t { PromptColumn = 5, MaxWordLength = 75 };

// The upper-case DOS name of a host file name, or "" when it is no 8.3 name.
std::string DosName(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string::npos)
        return "";
    std::string result;
    for (char c : name) {
        if (c == ' ' || c == '\\' || c == '*' || c == '?' || uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) return "";
        result += char(toupper(uint8_t(c)));
    }
    return result;
}

struct Arguments {
    uint8_t rows = 25;
    std::string folder;
    std::string guideName;
    std::string word;
};

bool ParseArguments(int argc, char** argv, Arguments& a) {
    std::string guide;
    bool haveGuide = false, haveWord = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            fputs(Usage, stdout);
            exit(0);
        } else if (arg == "--rows" && i + 1 < argc) {
            std::string rows = argv[++i];
            if (rows != "25" && rows != "43" && rows != "50") return false;
            a.rows = uint8_t(atoi(rows.c_str()));
        } else if (!haveGuide) {
            guide = arg;
            haveGuide = true;
        } else if (!haveWord) {
            a.word = arg;
            haveWord = true;
        } else {
            return false;
        }
    }
    if (!haveGuide) return false;
    size_t slash = guide.rfind('/');
    a.folder = slash == std::string::npos ? "." : guide.substr(0, slash == 0 ? 1 : slash);
    a.guideName = DosName(slash == std::string::npos ? guide : guide.substr(slash + 1));
    if (a.guideName.empty()) {
        fprintf(stderr, "quorva-term: %s: the guide needs a DOS file name such as GUIDE.NG\n", guide.c_str());
        exit(2);
    }
    FILE* file = fopen(guide.c_str(), "rb");
    if (file == nullptr) {
        fprintf(stderr, "quorva-term: %s: %s\n", guide.c_str(), strerror(errno));
        exit(2);
    }
    fclose(file);
    if (a.word.size() > MaxWordLength) a.word.resize(MaxWordLength);
    return true;
}

// The interrupted program: a DOS prompt on the top row with the word typed after it and the cursor behind it.
void DrawPrompt(const std::string& word) {
    std::string prompt = "C:\\>" + word;
    uint16_t segment = uint16_t(VideoState.Screen.Segment);
    for (size_t i = 0; i < prompt.size(); ++i) SimulatedPc::PokeByte(segment, uint16_t(i * 2), uint8_t(prompt[i]));
}

void SelectGuide(const std::string& name) {
    AssignText(ViewerSettings.guideDirectory, "C:\\", 3);
    AssignText(ViewerSettings.guideFileName, name.c_str(), unsigned(name.size()));
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (!ParseArguments(argc, argv, a)) {
        fputs(Usage, stderr);
        return 2;
    }
    SimulatedPc::Config config;
    config.rows = a.rows;
    config.driveC = a.folder;
    config.programPath = "C:\\QUORVA.EXE";
    config.cursorRow = 0;
    config.cursorColumn = uint8_t(PromptColumn - 1 + a.word.size());
    SimulatedPc::Reset(config);
    InitRuntime();
    InitHeap();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    InitGuideReader();
    DrawPrompt(a.word);

    SetDefaultSettings();
    CursorWord.length = 0;
    LoadSettings();
    ResetViewerState();
    SelectGuide(a.guideName);

    StartTerminal();
    SimulatedPc::SetKeySource(TerminalKey);
    int code = 0;
    try {
        PopupEntry();
    } catch (const SimulatedPc::KeyScriptEnded&) {
        code = 1;  // the terminal gave no more keys
    }
    StopTerminal();
    return code;
}
