#pragma once
// Another program that holds a file with an exclusive lock, as `flock -x FILE sleep N` does: a process of
// its own that takes the lock on construction and keeps it until Release or its end.

#include <filesystem>

#include "tests/support/child_process.h"

class ForeignLock {
 public:
  // Returns once the lock is taken (Taken tells whether it was).
  explicit ForeignLock(const std::filesystem::path& file);
  bool Taken() const { return taken_; }
  // Ends the holder with SIGKILL: the lock goes with it.
  void Release() { holder_.Kill(); }

 private:
  ChildProcess holder_;
  bool taken_ = false;
};
