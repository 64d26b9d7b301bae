#pragma once
// What the fuzz targets do when an input breaks an invariant: say which, and abort, so that libFuzzer
// keeps the input.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}
