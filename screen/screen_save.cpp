// Saving and restoring screen rectangles on the heap; the cursor-shape stack and the cursor presets.
#include "screen/screen_save.h"
#include "runtime/heap.h"
#include "video/video.h"

// Copies screen rectangles into heap blocks and back, and remembers and sets cursor shapes. A
// block carries its own coordinates and size, so RestoreRect and FreeRect need just the pointer;
// restoring does not free. Cell addresses are worked out from VideoState at each call, so a
// restore reaches the same cells as long as the screen layout has not changed in between.
static_assert(sizeof(ScreenSave) == 6, "saved cells follow a 6-byte header");

namespace {

uint8_t* CellsOf(const ScreenSave* save) { return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(save + 1)); }

}  // namespace

ScreenSave* SaveRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    if (right < left || bottom < top || left < 1) return nullptr;
    uint16_t width = uint16_t(right - left + 1);
    // Two bytes a cell: a full screen of 80 by 25 takes 4000 + 6 = 4006 bytes. The sum is 32 bits
    // wide and is compared with the heap before it is cut to 16.
    uint32_t bytes = uint32_t(bottom - top + 1) * width * 2 + sizeof(ScreenSave);
    if (bytes > LargestFreeBlock()) return nullptr;
    ScreenSave* save = static_cast<ScreenSave*>(Allocate(uint16_t(bytes)));
    if (!save) return nullptr;
    save->LeftEdge = uint8_t(left - 1);
    save->TopRow = top;
    save->RightCol = right;
    save->BottomRow = bottom;
    save->BlockSize = uint16_t(bytes);
    uint8_t* cells = CellsOf(save);
    for (unsigned row = top; row <= bottom; ++row, cells += width * 2)
        CopyFromScreen(CellAddress(VideoState.Screen, VideoState.Columns, left, uint8_t(row)), cells, width);
    return save;
}

void RestoreRect(const ScreenSave* save) {
    if (!save) return;
    // LeftEdge is one less than the left column, so no + 1 is needed: columns 10 to 19 give 19 - 9
    // = 10.
    uint16_t width = uint16_t(save->RightCol - save->LeftEdge);
    const uint8_t* cells = CellsOf(save);
    for (unsigned row = save->TopRow; row <= save->BottomRow; ++row, cells += width * 2)
        CopyToScreen(cells,
                     CellAddress(VideoState.Screen, VideoState.Columns, uint8_t(save->LeftEdge + 1), uint8_t(row)),
                     width);
}

void FreeRect(ScreenSave*& save) {
    if (!save) return;
    Release(save, save->BlockSize);
    save = nullptr;
}

void CursorStack::Init() { Count = 0; }

void CursorStack::Push() {
    if (Count < CursorStackDepth) Shapes[Count++] = GetCursorShape();
}

void CursorStack::Pop() {
    if (Count > 0) SetCursorShape(Shapes[--Count]);
}

void CursorStack::Done() {}

namespace {

void SetPreset(uint16_t colour, uint16_t monochrome) { SetCursorShape(ScreenBase() == 0xB000 ? monochrome : colour); }

}  // namespace

void NormalCursor() { SetPreset(0x0607, 0x0B0C); }
void InsertCursor() { SetPreset(0x0507, 0x090C); }
void HiddenCursor() { SetPreset(0x2000, 0x2000); }
