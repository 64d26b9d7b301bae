#include "storage/running_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

std::string key;

std::string KeyOf(const struct stat& directory) {
  char text[64];
  std::snprintf(text, sizeof text, "%llx-%llx", static_cast<unsigned long long>(directory.st_dev),
                static_cast<unsigned long long>(directory.st_ino));
  return text;
}

}  // namespace

bool ClaimDataDirectory() {
  int fd = open("data", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat directory;
  if (fd < 0 || fstat(fd, &directory) != 0) {
    // Nothing to hold, and so nothing another copy could share.
    if (fd >= 0) close(fd);
    return true;
  }
  key = KeyOf(directory);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  // The descriptor stays open, and the lock held, until the process ends.
  return true;
}

std::string DataDirectoryKey() {
  return key;
}
