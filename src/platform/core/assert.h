#pragma once
// Contract checks: HORDE_ASSERT(cond, "rule") stops the program with one line naming the broken rule
// when `cond` is false. They are compiled in when HORDE_CONTRACT_CHECKS is 1 (debug, sanitizer and
// test builds; see the build's HORDE_CONTRACT_CHECKS option) and compiled out otherwise, so a release
// build pays nothing. Use them where misuse by a caller would otherwise corrupt state silently or crash
// far from the cause; never for bad input, which gets an error message instead.

#ifndef HORDE_CONTRACT_CHECKS
#define HORDE_CONTRACT_CHECKS 0
#endif

namespace horde {

// Prints "horde: contract broken: <rule> [<cond>] at <file>:<line>" to stderr and aborts.
[[noreturn]] void ContractBroken(const char* rule, const char* condition, const char* file, int line);

}  // namespace horde

#if HORDE_CONTRACT_CHECKS
#define HORDE_ASSERT(cond, rule) \
  ((cond) ? static_cast<void>(0) : ::horde::ContractBroken(rule, #cond, __FILE__, __LINE__))
#else
#define HORDE_ASSERT(cond, rule) static_cast<void>(sizeof(!(cond)))
#endif
