// The packer's thread count as the user caps it with TOBRAK_THREADS.
#ifndef TOBRAK_THREAD_CAP_H
#define TOBRAK_THREAD_CAP_H

#include <cstdint>

namespace tobrak {

// threads, or fewer if cap (the value of TOBRAK_THREADS, nullptr when it is not set) is a smaller positive
// number; any other cap is ignored.
uint32_t CapThreads(uint32_t threads, const char* cap);

}  // namespace tobrak

#endif
