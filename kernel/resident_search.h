// Finding a resident copy of the program through the DOS memory chain, and asking it to leave.
#pragma once
#include <stdint.h>
#include "platform/text.h"

// Written at offset 5Ch of a resident copy's PSP (bytes 54h 59h), followed by its signature at 5Eh and the far
// address of its RemoteEntry at 73h.
enum : uint16_t { ResidentMarker = 0x5954 };
enum : uint16_t { RemoveRequest = 1 };

// True when a memory block not owned by this program belongs to a PSP that carries the marker and `signature`.
bool FindResident(TextRef signature, uint16_t& psp);
// The resident copy's answer to `code` (low word 0 = done), or 1 when no copy is resident.
uint32_t RemoteRequest(TextRef signature, uint16_t code);
