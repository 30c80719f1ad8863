// Saving and restoring rectangles of screen cells on the heap, the cursor-shape stack and the cursor presets.
#pragma once
#include <stdint.h>

// A heap block: this header, then the saved cells row after row (character byte, attribute byte).
struct ScreenSave {
    uint8_t LeftEdge;  // left column - 1
    uint8_t TopRow;
    uint8_t RightCol;
    uint8_t BottomRow;
    uint16_t BlockSize;  // whole block in bytes, header included
};

// Copies the rectangle (1-based, inclusive) into a new block; none when the heap cannot hold it.
ScreenSave* SaveRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Writes the cells back to where they came from; the block stays. None does nothing.
void RestoreRect(const ScreenSave* save);
// Frees the block and sets the pointer to none; none does nothing.
void FreeRect(ScreenSave*& save);

enum : uint8_t { CursorStackDepth = 5 };

struct CursorStack {
    uint16_t Shapes[CursorStackDepth];
    uint8_t Count;

    void Init();
    // Stores the current cursor shape; a push beyond the depth is ignored.
    void Push();
    // Sets the shape pushed last and drops it; nothing when empty.
    void Pop();
    void Done();
};

// Cursor shapes: colour values on a B800h screen, monochrome values on B000h.
void NormalCursor();
void InsertCursor();
void HiddenCursor();
