// Draws the comparison scene on the simulated PC and writes its dump to the file named on the command line.
#include <cstdio>
#include "platform/host/simulated_pc.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "scene.h"
#include "screen/video.h"
#include "screen/window.h"

static void QueueKeys(const uint16_t* keys, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) SimulatedPc::QueueKey(keys[i]);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene_host_dump OUTPUT\n");
        return 2;
    }
    SimulatedPc::Reset(SimulatedPc::Config());
    InitHeap();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    DrawScene(QueueKeys);
    uint8_t dump[SceneDumpBytes];
    DumpScene(dump);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(dump, 1, sizeof dump, f) != sizeof dump || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
