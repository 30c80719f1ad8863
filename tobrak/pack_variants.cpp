// The choice of the widest parse the processor offers, made at run time.
#include "tobrak/pack_variants.h"

namespace tobrak {

ParseFunction BestParse() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return ParseAvx2;
#endif
  return ParsePortable;
}

}  // namespace tobrak
