// QUILLION_ASSERT: an invariant that must hold, checked in the debug and
// sanitizer builds, where a broken one stops the program at once with the
// condition and its place, instead of being absorbed by an early return or
// read as a neighbouring value. Release builds compile the check away; the
// sanitizer builds, the optimised fuzzing build among them, keep it
// (QUILLION_CHECK_INVARIANTS).
#pragma once

#include <cstdio>
#include <cstdlib>

namespace quillion {

[[noreturn]] inline void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace quillion

#if defined(NDEBUG) && !defined(QUILLION_CHECK_INVARIANTS)
#define QUILLION_ASSERT(condition) ((void)sizeof(condition))
#else
#define QUILLION_ASSERT(condition) ((condition) ? (void)0 : ::quillion::AssertionFailed(#condition, __FILE__, __LINE__))
#endif
