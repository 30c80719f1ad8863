// What a packer reports. Freestanding.
#ifndef TOBRAK_PACK_RESULT_H
#define TOBRAK_PACK_RESULT_H

#include <stdint.h>

namespace tobrak {

enum class PackStatus { kPacked, kReadFailed, kWriteFailed };

struct PackResult {
  PackStatus status;
  uint64_t packedLength;  // the stream's length
};

}  // namespace tobrak

#endif
