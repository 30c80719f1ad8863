// Test-only DOS program: draws a screen, runs the popup entry over it with the guide POPUP.NG of the current
// directory, and records what the viewer showed (pages taken when it reads F2) and whether screen and cursor came back.
#include <stdint.h>
#include "guide/guide_file.h"
#include "platform/machine.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "viewer/popup_entry.h"
#include "tests/viewer/dos/probe_start.h"
#include "viewer/settings.h"
#include "viewer/user_screen.h"

extern "C" void SnapshotKeyHook();
extern "C" uint16_t SnapshotOldVector[2];

namespace {

enum : uint16_t { ScreenCells = 80 * 25, KeyServiceVector = 0x16 };

// The user's screen before the popup, and a page read back (static: the stack is small).
uint16_t savedScreen[ScreenCells];
uint16_t page[ScreenCells];

FarPointer VectorSlot(uint8_t vector) { return MakeFar(0, uint16_t(vector * 4)); }

FarPointer oldKeyService;

void HookKeyService() {
    uint16_t cs = CodeSegment();
    DisableInterrupts();
    oldKeyService.Offset = FarReadWord(VectorSlot(KeyServiceVector));
    oldKeyService.Segment = FarReadWord(MakeFar(0, KeyServiceVector * 4 + 2));
    FarWriteWord(MakeFar(cs, CodeOffset(&SnapshotOldVector[0])), oldKeyService.Offset);
    FarWriteWord(MakeFar(cs, CodeOffset(&SnapshotOldVector[1])), oldKeyService.Segment);
    FarWriteWord(VectorSlot(KeyServiceVector), CodeOffset(reinterpret_cast<const void*>(&SnapshotKeyHook)));
    FarWriteWord(MakeFar(0, KeyServiceVector * 4 + 2), cs);
    EnableInterrupts();
}

void UnhookKeyService() {
    DisableInterrupts();
    FarWriteWord(VectorSlot(KeyServiceVector), oldKeyService.Offset);
    FarWriteWord(MakeFar(0, KeyServiceVector * 4 + 2), oldKeyService.Segment);
    EnableInterrupts();
}

void WriteAt(uint8_t column, uint8_t row, uint8_t attribute, const char* text) {
    for (; *text != 0; ++text, ++column) {
        FarWriteWord(CellAddress(VideoState.Screen, 80, column, row), uint16_t(uint8_t(*text) | (attribute << 8)));
    }
}

// A screen of the interrupted program: a pattern in every cell, a prompt with the word the cursor stands on.
void DrawUserScreen() {
    for (uint8_t row = 1; row <= 25; ++row) {
        for (uint8_t column = 1; column <= 80; ++column) {
            uint8_t c = uint8_t('0' + (row * 3 + column) % 10);
            uint8_t attribute = uint8_t(0x01 + (row + column) % 15);
            FarWriteWord(CellAddress(VideoState.Screen, 80, column, row), uint16_t(c | (attribute << 8)));
        }
    }
    WriteAt(1, 20, 0x07, "C:\\WORK> del *.bak                                                              ");
    // Hidden pages 1 to 7 receive the pictures; clear them so a picture not taken shows as zeros.
    for (uint16_t i = 0; i < 7 * 2048; ++i) FarWriteWord(MakeFar(0xB800, uint16_t(0x1000 + i * 2)), 0);
}

struct CursorState {
    uint8_t column, row;
    uint16_t shape;
};

CursorState ReadCursor() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x03;
    Interrupt(0x10, r);
    return CursorState{r.dl, r.dh, r.cx};
}

void PlaceCursor(uint8_t column, uint8_t row, uint16_t shape) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x02;
    r.dl = column;
    r.dh = row;
    Interrupt(0x10, r);
    ClearRegisters(r);
    r.ah = 0x01;
    r.cx = shape;
    Interrupt(0x10, r);
}

void WriteTextFile(const char* name, const char* text) {
    DosFile file;
    CreateFile(file, name, 0);
    if (IoResult() != 0) return;
    uint16_t length = 0;
    while (text[length] != 0) ++length;
    WriteFile(file, text, length);
    CloseFile(file);
}

// Pages 1 to 7 as SNAP1.BIN to SNAP7.BIN, 4000 bytes each.
void WriteSnapshots() {
    char name[] = "SNAP0.BIN";
    for (uint8_t number = 1; number <= 7; ++number) {
        CopyFromFar(page, MakeFar(uint16_t(0xB800 + number * 0x100), 0), sizeof page);
        name[4] = char('0' + number);
        DosFile file;
        CreateFile(file, name, 0);
        if (IoResult() != 0) continue;
        WriteFile(file, page, sizeof page);
        CloseFile(file);
    }
}

bool ScreenIsBack() {
    CopyFromFar(page, VideoState.Screen, sizeof page);
    for (uint16_t i = 0; i < ScreenCells; ++i) {
        if (page[i] != savedScreen[i]) return false;
    }
    return true;
}

}  // namespace

int main() {
    StartViewerProbe();
    AssignText(ViewerSettings.guideFileName, "POPUP.NG", 8);
    ResetViewerState();
    CursorWord.length = 0;

    DrawUserScreen();
    PlaceCursor(11, 19, 0x0407);  // on "del"
    CopyFromFar(savedScreen, VideoState.Screen, sizeof savedScreen);
    CursorState before = ReadCursor();

    HookKeyService();
    WriteTextFile("READY.TXT", "ready\r\n");
    PopupEntry();
    UnhookKeyService();

    CursorState after = ReadCursor();
    bool screen = ScreenIsBack();
    bool place = after.column == before.column && after.row == before.row;
    bool shape = after.shape == before.shape;
    WriteSnapshots();
    static char result[] = "screen ?\r\ncursor ?\r\nshape ?\r\n";
    result[7] = screen ? 'Y' : 'N';
    result[17] = place ? 'Y' : 'N';
    result[26] = shape ? 'Y' : 'N';
    WriteTextFile("RESULT.TXT", result);
    ExitProgram(0);
}
