// Test-only DOS program: the viewer's options on DOS. Starts as the resident program does (defaults, then
// QUORVA.CFG next to the program file), reports what it read, runs one popup that the test drives through the real
// keyboard (Database, Save options), then reports the settings it ended with.
#include <stdint.h>
#include "guide/guide_file.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "viewer/popup_entry.h"
#include "tests/dosbox/programs/guest_io.h"
#include "tests/viewer/dos/probe_start.h"
#include "viewer/settings.h"
#include "viewer/user_screen.h"
#include "viewer/config_file.h"

namespace {

// "colour autoLookup fullScreen [directory] [file]" as a line, for the test to compare.
char report[2 * 96];

uint16_t Put(uint16_t at, const char* chars, uint16_t count) {
    for (uint16_t i = 0; i < count && at < sizeof report; ++i) report[at++] = chars[i];
    return at;
}

uint16_t PutSettings(uint16_t at) {
    const ViewerSettingsRecord& s = ViewerSettings;
    char flags[6] = {char('0' + (s.colour != 0)),     ' ', char('0' + (s.autoLookup != 0)), ' ',
                     char('0' + (s.fullScreen != 0)), ' '};
    at = Put(at, flags, 6);
    at = Put(at, "[", 1);
    at = Put(at, s.guideDirectory.chars, s.guideDirectory.length);
    at = Put(at, "] [", 3);
    at = Put(at, s.guideFileName.chars, s.guideFileName.length);
    return Put(at, "]\r\n", 3);
}

}  // namespace

int main() {
    StartViewerProbe();
    CursorWord.length = 0;
    LoadSettings();
    ResetViewerState();

    uint16_t at = Put(0, "loaded ", 7);
    at = PutSettings(at);
    // A hidden guide is listed too: the directory search takes every kind of entry.
    SetFileAttributes("HIDDEN.NG", HiddenAttribute);
    WriteGuestFile("READY.TXT", "ready\r\n", 7);
    PopupEntry();
    at = Put(at, "ended ", 6);
    at = PutSettings(at);
    WriteGuestFile("RESULT.TXT", report, at);
    EndProgram(0);
}
