// Test program SCENEDMP.EXE: draws the comparison scene with the toolkit and writes its dump to SCENE.DMP.
#include "platform/machine.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "tests/screen/scene.h"

namespace {

uint8_t Dump[SceneDumpBytes];

// INT 16h AH=05h stores each key in the BIOS keyboard buffer, where the toolkit's key reads find it.
void StuffKeys(const uint16_t* keys, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) {
        Registers r;
        ClearRegisters(r);
        r.ah = 0x05;
        r.cx = keys[i];
        Interrupt(0x16, r);
    }
}

}  // namespace

int main() {
    InitRuntime();
    InitHeap();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    DrawScene(StuffKeys);
    DumpScene(Dump);
    DosFile file;
    CreateFile(file, "SCENE.DMP", 0);
    bool written = IoResult() == 0 && WriteFile(file, Dump, sizeof Dump) == sizeof Dump;
    CloseFile(file);
    ExitProgram(written && IoResult() == 0 ? 0 : 1);
}
