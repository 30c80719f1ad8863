// QUORVA.EXE's main program: the start-up in its fixed order (modules, viewer settings, banner, options,
// resident parameters) and on to going resident.
#include "guide/guide_file.h"
#include "kernel/kernel_block.h"
#include "kernel/kernel_entries.h"
#include "kernel/resident_params.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "startup/command_line.h"
#include "startup/signature.h"
#include "viewer/settings.h"
#include "viewer/user_screen.h"
#include "viewer/config_file.h"

namespace {
// Starts the modules, loads the settings, reads the options and fills ResidentParams before asking
// to go resident. The order matters: ScreenWindow.Init copies VideoState and so follows InitVideo,
// and SwapStart, SwapPath and KeepLow hold the user's choice once ParseCommandLine has run.
const char Banner[] = "Quorva v3.01  Memory-resident guide viewer, by the Quorva team";
}  // namespace

int main() {
    InitRuntime();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    InitGuideReader();
    InitKernel();

    SetDefaultSettings();
    CursorWord.length = 0;
    LoadSettings();
    ResetViewerState();

    WriteLine(Banner);
    SwapPath.length = 0;
    ParseCommandLine();

    ResidentParamsRecord& p = ResidentParams;
    p.Hotkey1 = LeftShiftF1;
    p.Hotkey2 = PlainKeypad5;
    p.AllowGraphics = 0;
    p.Signature = ProgramSignature();
    // Room for the longest path of 79 characters plus the 12 of the file name, with one to spare.
    char name[SwapPathLength + 13];
    uint8_t length = 0;
    for (uint8_t i = 0; i < SwapPath.length; ++i) name[length++] = SwapPath.chars[i];
    for (const char* c = "$QUORVA$.SWP"; *c; ++c) name[length++] = *c;
    AssignText(p.SwapFileName, name, length);
    p.SwapStart = SwapStart;
    p.KeepLow = KeepLow ? 1 : 0;
    p.PopupProc = CodeAddress(reinterpret_cast<const void*>(&PopupThunk));

    // For the two failures it knows, the report calls ExitProgram, ahead of GoResident.
    ReportInstallResult(PrepareResidency());
    GoResident();
}
