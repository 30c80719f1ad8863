// TOBRAK_THREADS: a positive decimal number caps the threads; anything else leaves the count as it is.
#include "programs/tobrak/thread_cap.h"

#include <cstdlib>

namespace tobrak {

uint32_t CapThreads(uint32_t threads, const char* cap) {
  if (cap == nullptr || *cap == '\0') return threads;
  char* rest = nullptr;
  unsigned long value = std::strtoul(cap, &rest, 10);
  if (*rest != '\0' || value == 0) return threads;
  return value < threads ? uint32_t(value) : threads;
}

}  // namespace tobrak
