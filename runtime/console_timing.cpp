// Delays calibrated against the BIOS timer tick, and the speaker tone through timer channel 2.
#include "runtime/console.h"
#include "platform/machine.h"

namespace {
enum : uint32_t { MillisecondsPerTick = 55, TimerHertz = 1193182 };
const FarPointer TickWord = {0x006C, 0x0040};
// A word of the BIOS data area that never changes (the equipment list): the delay loop polls it exactly as the
// calibration polls the tick, so both loops cost the same.
const FarPointer SteadyWord = {0x0010, 0x0040};

uint32_t LoopsPerMillisecond;

// Polls `watched` until it differs from `start` or `limit` rounds have passed; returns the rounds made.
uint32_t PollLoop(FarPointer watched, uint16_t start, uint32_t limit) {
    uint32_t rounds = 0;
    while (rounds < limit && FarReadWord(watched) == start) ++rounds;
    return rounds;
}

}  // namespace

// Counts the polling rounds of one whole tick.
void CalibrateDelay() {
    uint16_t tick = FarReadWord(TickWord);
    PollLoop(TickWord, tick, 0xFFFFFFFF);
    tick = FarReadWord(TickWord);
    LoopsPerMillisecond = PollLoop(TickWord, tick, 0xFFFFFFFF) / MillisecondsPerTick;
    if (LoopsPerMillisecond == 0) LoopsPerMillisecond = 1;
}

void Delay(uint16_t milliseconds) {
    if (LoopsPerMillisecond == 0) CalibrateDelay();
    uint16_t steady = FarReadWord(SteadyWord);
    for (uint16_t i = 0; i < milliseconds; ++i) PollLoop(SteadyWord, steady, LoopsPerMillisecond);
}

void Sound(uint16_t hertz) {
    if (hertz < TimerHertz / 0xFFFF + 1) {
        NoSound();
        return;
    }
    uint16_t divisor = uint16_t(TimerHertz / hertz);
    OutPort(0x43, 0xB6);
    OutPort(0x42, uint8_t(divisor));
    OutPort(0x42, uint8_t(divisor >> 8));
    OutPort(0x61, uint8_t(InPort(0x61) | 3));
}

void NoSound() { OutPort(0x61, uint8_t(InPort(0x61) & 0xFC)); }
