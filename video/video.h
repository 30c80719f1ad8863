// Video adapter, mode, page and screen size detection, and direct reads and writes of text cells in video memory.
#pragma once
#include <stdint.h>
#include "platform/machine.h"
#include "platform/text.h"

struct VideoStateRecord {
    uint8_t ActivePage;
    uint8_t Adapter;
    uint8_t SnowCheck;
    uint8_t Rows;
    uint8_t Columns;
    FarPointer Screen;
    uint16_t ModeWord;
    uint16_t StartupMode;
    uint16_t StartupCursor;
};
extern VideoStateRecord VideoState;

enum : uint8_t {
    NoAdapter = 0,
    MdaAdapter = 1,
    HerculesAdapter = 2,
    CgaAdapter = 3,
    EgaMonoAdapter = 4,
    EgaColourAdapter = 5,
    McgaMonoAdapter = 6,
    McgaColourAdapter = 7,
    VgaMonoAdapter = 8,
    VgaColourAdapter = 9
};

// Start-up: remembers the cursor shape and mode word, then detects.
void InitVideo();
// Adapter, mode word, page and screen pointer, rows and columns, snow check; again at every popup.
void DetectVideo();
// The steps of DetectVideo.
uint8_t DetectAdapter();
uint16_t ReadModeWord();
void LocateScreen();
void ReadScreenSize();
bool IsColourMode();
void SetTextMode(uint16_t modeWord);
uint16_t ScreenBase();
uint16_t GetCursorShape();
void SetCursorShape(uint16_t shape);

void PutString(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row, uint8_t attribute, TextRef text);
void PutChars(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row, TextRef text);
void PutAttr(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row, uint8_t attribute, uint16_t count);
// Cell copies between video memory and a near buffer (the program's data is all near).
void CopyFromScreen(FarPointer source, void* destination, uint16_t cells);
void CopyToScreen(const void* source, FarPointer destination, uint16_t cells);
bool ScrollLockActive();

// Address of the cell (column, row), 1-based, on a screen of `rowWidth` cells per row.
FarPointer CellAddress(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row);
