// Start-up of the viewer's DOS test programs, as QUORVA.EXE does it up to the settings.
#include "tests/viewer/dos/probe_start.h"

#include "guide/guide_file.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "viewer/settings.h"

void StartViewerProbe() {
    InitRuntime();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    InitGuideReader();
    SetDefaultSettings();
}
