// Draws the comparison scene on the simulated PC with the adapter named (vga, ega, cga, hercules) and writes its
// dump to a file.
#include <cstdio>
#include <cstring>
#include "platform/host/simulated_pc.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "tests/screen/scene.h"
#include "video/video.h"
#include "screen/window.h"

// Sets up the simulated PC as the chosen adapter, runs the shared scene on it and saves the
// resulting bytes. The feeder puts the scene's keys in the simulated key queue. Exit code 2 means
// wrong arguments, 1 a failed write and 0 success.
static void QueueKeys(const uint16_t* keys, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) SimulatedPc::QueueKey(keys[i]);
}

int main(int argc, char** argv) {
    struct {
        const char* name;
        SimulatedPc::Adapter adapter;
    } const adapters[] = {{"vga", SimulatedPc::Adapter::VgaColour},
                          {"ega", SimulatedPc::Adapter::EgaColour},
                          {"cga", SimulatedPc::Adapter::Cga},
                          {"hercules", SimulatedPc::Adapter::Hercules}};
    SimulatedPc::Config config;
    bool known = false;
    for (const auto& a : adapters) {
        // The argument count is tested first, so argv[2] is read only when it exists; a wrong
        // count ends in the usage text.
        if (argc == 3 && std::strcmp(argv[2], a.name) == 0) {
            config.adapter = a.adapter;
            known = true;
        }
    }
    if (!known) {
        std::fprintf(stderr, "usage: scene_host_dump OUTPUT vga|ega|cga|hercules\n");
        return 2;
    }
    SimulatedPc::Reset(config);
    InitHeap();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    DrawScene(QueueKeys);
    uint8_t dump[SceneDumpBytes];
    DumpScene(dump);
    std::FILE* f = std::fopen(argv[1], "wb");
    // Closing is checked too, since buffered bytes may not reach the disk until then.
    if (!f || std::fwrite(dump, 1, sizeof dump, f) != sizeof dump || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
