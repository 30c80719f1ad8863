// Test-only DOS program: times PgUp and PgDn in a long entry, on the timer's own clock. Opens LONG.NG of the current
// directory in the full-screen viewer, goes to its end, then presses PgUp through the key dispatcher up to the first
// line and PgDn down to the last, and writes one line per key to PAGING.TXT: "pgup|pgdn <topLine> <window moved
// 0/1> <timer counts>" (1,193,182 counts a second), or "wrong <line>" when a text row does not show the line the guide
// holds there.
#include <stdint.h>
#include "guide/entries.h"
#include "platform/machine.h"
#include "tests/dosbox/programs/guest_io.h"
#include "tests/viewer/dos/probe_start.h"
#include "video/video.h"
#include "viewer/key_loop.h"
#include "viewer/open_viewer_guide.h"
#include "viewer/settings.h"
#include "viewer/viewer_drawing.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace {

enum : uint8_t { PgUpKey = 0x49, EndKey = 0x4F, PgDnKey = 0x51 };
enum : uint16_t { TimerControl = 0x43, TimerCounter = 0x40, InterruptController = 0x20 };
const FarPointer BiosTicks = {0x6C, 0x40};

// Channel 0 as a rate generator (mode 2) of the BIOS's own period: it counts down by one, so its count and the
// tick count together give the time to the count.
void StartFineTimer(uint8_t mode) {
    OutPort(TimerControl, mode);
    OutPort(TimerCounter, 0);
    OutPort(TimerCounter, 0);
}

uint32_t Now() {
    DisableInterrupts();
    OutPort(TimerControl, 0x00);  // latch channel 0
    uint8_t low = InPort(TimerCounter);
    uint8_t high = InPort(TimerCounter);
    uint32_t ticks = FarReadWord(BiosTicks);
    OutPort(InterruptController, 0x0A);  // the request register: a tick that came while interrupts were off
    bool tickPending = (InPort(InterruptController) & 1) != 0;
    EnableInterrupts();
    uint32_t elapsed = 0x10000u - (uint32_t(high) << 8 | low);
    if (elapsed == 0x10000u) elapsed = 0;
    if (tickPending && elapsed < 0x8000u) ++ticks;
    return ticks * 0x10000u + elapsed;
}

char report[12 * 1024];
uint16_t length = 0;

void Put(const char* chars) {
    while (*chars != 0 && length < sizeof report) report[length++] = *chars++;
}

void PutNumber(uint32_t value) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0 && length < sizeof report) report[length++] = digits[--n];
}

// The text rows show "L<line> " at the start of each line of the entry that the guide holds.
void CheckRows() {
    const ViewerStateRecord& v = ViewerState;
    for (uint8_t row = 0; row <= PageSpan(); ++row) {
        uint32_t line = uint32_t(v.topLine) + row;
        if (line > LongEntry.lineCount) break;
        char expected[8];
        int n = 0;
        expected[n++] = 'L';
        char digits[6];
        int d = 0;
        for (uint32_t value = line; value != 0; value /= 10) digits[d++] = char('0' + value % 10);
        while (d > 0) expected[n++] = digits[--d];
        uint16_t offset = uint16_t(((ScreenRow(uint8_t(FirstTextRow + row)) - 1) * VideoState.Columns + 1) * 2);
        for (int i = 0; i < n; ++i) {
            FarPointer cell = {uint16_t(VideoState.Screen.Offset + offset + i * 2), VideoState.Screen.Segment};
            if (FarReadByte(cell) != uint8_t(expected[i])) {
                Put("wrong ");
                PutNumber(line);
                Put("\r\n");
                return;
            }
        }
    }
}

void Press(uint8_t key) {
    ViewerState.extendedKey = true;
    ViewerState.key = key;
    DispatchKey();
}

}  // namespace

int main() {
    StartViewerProbe();
    ViewerSettings.guideFileName = {7, {'L', 'O', 'N', 'G', '.', 'N', 'G'}};
    ResetViewerState();
    ApplyWindowSize(1);
    OpenViewerGuide();
    ViewerState.redrawWindow = true;
    DrawViewer();
    Press(EndKey);
    CheckRows();
    StartFineTimer(0x34);
    for (int pass = 0; pass < 2; ++pass) {
        bool back = pass == 0;
        int32_t last = -1;
        while (ViewerState.topLine != last) {
            last = ViewerState.topLine;
            uint16_t firstHeld = LongEntry.firstHeld;
            uint32_t start = Now();
            Press(back ? PgUpKey : PgDnKey);
            uint32_t taken = Now() - start;
            if (ViewerState.topLine == last) break;
            Put(back ? "pgup " : "pgdn ");
            PutNumber(uint32_t(ViewerState.topLine));
            Put(LongEntry.firstHeld != firstHeld ? " 1 " : " 0 ");
            PutNumber(taken);
            Put("\r\n");
            CheckRows();
        }
    }
    StartFineTimer(0x36);  // back to the BIOS's square wave
    WriteGuestFile("PAGING.TXT", report, length);
    EndProgram(0);
}
