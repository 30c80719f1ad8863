// Exchanging the run time's own interrupt vectors with the live ones (going resident, and around each popup).
#include "kernel/resident_params.h"
#include "runtime/program.h"
#include "runtime/vectors.h"

extern "C" void SwapRuntimeVectors() {
    for (uint8_t i = 0; i < RuntimeVectorCount; ++i) {
        FarPointer live = GetInterruptVector(RuntimeVectorList[i]);
        SetInterruptVector(RuntimeVectorList[i], RuntimeVectors[i]);
        RuntimeVectors[i] = live;
    }
}
