// DOS error codes and file attribute bits as the simulated PC's file services answer them.
#pragma once
#include <stdint.h>

namespace SimulatedPc {

enum : uint16_t {
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InvalidAccess = 0x0C,
    InvalidDrive = 0x0F,
    NoMoreFiles = 0x12,
    SeekError = 0x19,
};
enum : uint8_t { ReadOnly = 0x01, Hidden = 0x02, System = 0x04, Volume = 0x08, Directory = 0x10, Archive = 0x20 };

}  // namespace SimulatedPc
