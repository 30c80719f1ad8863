// The simulated I/O ports: CRT controllers, display status, the timer's speaker channel and the speaker gate.
#include "platform/host/pc_state.h"

namespace SimulatedPc {

namespace {
enum : uint32_t { PitHertz = 1193182 };

// 0: the colour controller at 3D4h, 1: the monochrome one at 3B4h, -1: none at that port.
int Controller(uint16_t port) {
    bool mono = MonochromeAdapter() && Pc.config.adapter != Adapter::McgaMono;
    if (Pc.config.adapter == Adapter::None) return -1;
    if ((port & 0xFFF0) == 0x3D0) return mono ? -1 : 0;
    if ((port & 0xFFF0) == 0x3B0) return mono ? 1 : -1;
    return -1;
}

// Horizontal retrace (bit 0) every other read, vertical retrace (bit 3) one read in eight.
uint8_t ColourStatus() {
    uint32_t n = Pc.statusReads++;
    uint8_t status = uint8_t((n & 1) | ((n & 7) == 7 ? 8 : 0));
    Pc.retraceShown = status != 0;
    return status;
}

// Bit 7 is the vertical sync on a Hercules card and stays clear on an MDA.
uint8_t MonoStatus() {
    uint32_t n = Pc.statusReads++;
    uint8_t sync = Pc.config.adapter == Adapter::Hercules && (n / 64) % 2 ? 0x80 : 0;
    return uint8_t(sync | (n & 1) | 0x70);
}

void UpdateTone() {
    uint16_t heard = 0;
    if ((Pc.port61 & 3) == 3) heard = uint16_t(Pc.pitDivisor ? PitHertz / Pc.pitDivisor : PitHertz / 65536);
    if (heard == Pc.toneHeard) return;
    Pc.toneHeard = heard;
    Pc.speaker.push_back(SpeakerEvent{heard, Ticks()});
}
}  // namespace

void ResetPorts() {
    Pc.port61 = 0x30;
    Pc.pitLowNext = true;
}

uint8_t ReadPort(uint16_t port) {
    int c = Controller(port);
    switch (port) {
    case 0x3B5:
    case 0x3D5: return c >= 0 ? Pc.crtc[c][Pc.crtcIndex[c] & 31] : 0xFF;
    case 0x3B4:
    case 0x3D4: return c >= 0 ? Pc.crtcIndex[c] : 0xFF;
    case 0x3BA: return c == 1 ? MonoStatus() : 0xFF;
    case 0x3DA: return c == 0 ? ColourStatus() : 0xFF;
    case 0x61: return Pc.port61;
    case 0x60: return 0;
    default: return 0xFF;
    }
}

void WritePort(uint16_t port, uint8_t value) {
    int c = Controller(port);
    switch (port) {
    case 0x3B4:
    case 0x3D4:
        if (c >= 0) Pc.crtcIndex[c] = value;
        break;
    case 0x3B5:
    case 0x3D5:
        if (c >= 0) Pc.crtc[c][Pc.crtcIndex[c] & 31] = value;
        break;
    case 0x43:
        Pc.pitControl = value;
        Pc.pitLowNext = true;
        break;
    case 0x42:
        if ((Pc.pitControl & 0xC0) != 0x80) break;  // only channel 2 feeds the speaker
        if (Pc.pitLowNext) Pc.pitDivisor = uint16_t((Pc.pitDivisor & 0xFF00) | value);
        else Pc.pitDivisor = uint16_t((Pc.pitDivisor & 0x00FF) | value << 8);
        Pc.pitLowNext = !Pc.pitLowNext;
        if (Pc.pitLowNext) UpdateTone();
        break;
    case 0x61:
        Pc.port61 = value;
        UpdateTone();
        break;
    default: break;
    }
}

const std::vector<SpeakerEvent>& SpeakerLog() { return Pc.speaker; }
void ClearSpeakerLog() { Pc.speaker.clear(); }

}  // namespace SimulatedPc
