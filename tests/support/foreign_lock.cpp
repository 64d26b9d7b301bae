/*
 * A child opens the file, takes an exclusive flock, signals, and then holds the lock while it
 * waits up to two minutes.
 */
#include "tests/support/foreign_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>

ForeignLock::ForeignLock(const std::filesystem::path& file)
    : holder_([path = file.string()](ChildProcess& self) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        self.Signal();
        self.Await(std::chrono::minutes(2));
      }) {
  taken_ = holder_.Await();
}
