#pragma once

#include <cstdio>

#include "base/run_failure.h"

/// Stops the fuzzer with a finding when `condition` is false: a broken invariant is a fault as
/// surely as a crash, so it must not pass as a quiet run.
#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      __builtin_trap();                                                                      \
    }                                                                                        \
  } while (false)

namespace tobulletin::fuzzing {

/// Runs `step`; true when it returns, false when it fails with the one error of a run, which
/// names its cause. Any other exception is left to escape, so libFuzzer reports it as a crash.
template <class Step>
bool completes(Step&& step) {
  try {
    step();
    return true;
  } catch (const RunFailure& failure) {
    FUZZ_CHECK(failure.what()[0] != '\0');
    return false;
  }
}

}  // namespace tobulletin::fuzzing
