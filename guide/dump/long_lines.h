// How many lines of the read long entry a dump shows.
#pragma once
#include <stdint.h>

// Lines 1 to this of LongEntry: the first 512 as the reader returns them, and beyond those only lines that start
// inside the file, since the others only read as empty and a hostile count of them must not blow a dump up.
uint16_t DumpedLongLines();
