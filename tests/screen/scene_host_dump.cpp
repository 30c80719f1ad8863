// Draws the comparison scene on the simulated PC (a VGA, or a CGA with "cga") and writes its dump to a file.
#include <cstdio>
#include <cstring>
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
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "cga") != 0)) {
        std::fprintf(stderr, "usage: scene_host_dump OUTPUT [cga]\n");
        return 2;
    }
    SimulatedPc::Config config;
    if (argc == 3) config.adapter = SimulatedPc::Adapter::Cga;
    SimulatedPc::Reset(config);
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
