// Reading and setting an interrupt vector through DOS (INT 21h AH=35h and AH=25h).
#pragma once
#include <stdint.h>
#include "platform/machine.h"

FarPointer GetInterruptVector(uint8_t vector);
void SetInterruptVector(uint8_t vector, FarPointer handler);
