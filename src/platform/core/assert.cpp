/*
 * Reports a broken contract and aborts; the flush comes first because abort need not write
 * buffered output.
 */
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace horde {

void ContractBroken(const char* rule, const char* condition, const char* file, int line) {
  std::fprintf(stderr, "horde: contract broken: %s [%s] at %s:%d\n", rule, condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace horde
