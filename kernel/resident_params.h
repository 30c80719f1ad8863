// The start-up's choices for the resident kernel, and the kernel operations that take the program resident.
#pragma once
#include <stdint.h>
#include "platform/machine.h"
#include "platform/text.h"

enum : uint16_t { LeftShiftF1 = 0x023B, PlainKeypad5 = 0x004C };
enum : uint8_t { SignatureLength = 20, SwapFileNameLength = 79 };

struct ResidentParamsRecord {
    uint16_t Hotkey1;
    uint16_t Hotkey2;
    uint8_t AllowGraphics;
    TextOf<SignatureLength> Signature;
    TextOf<SwapFileNameLength> SwapFileName;
    FarPointer SwapStart;
    FarPointer PopupProc;
    int32_t SwapLength;
    uint8_t KeepLow;  // 1: stay in conventional memory even where an upper memory block would hold the resident part
} __attribute__((packed));
extern ResidentParamsRecord ResidentParams;

// PrepareResidency's results.
enum : uint8_t { NotEnoughDiskSpace = 0, AlreadyResident = 1, ReadyToGoResident = 2 };

uint8_t PrepareResidency();
[[noreturn]] void GoResident();
void PassParameters(const ResidentParamsRecord& params);
int32_t DriveFreeSpace(uint8_t drive);
void ExpandPath(TextOf<SwapFileNameLength>& name);
// Exchanges the run time's vectors with the live ones (twice in a row changes nothing).
extern "C" void SwapRuntimeVectors();

// (to.segment * 16 + to.offset) - (from.segment * 16 + from.offset).
inline int32_t ByteDistance(FarPointer from, FarPointer to) {
    return int32_t(LinearAddress(to)) - int32_t(LinearAddress(from));
}
