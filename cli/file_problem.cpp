#include "cli/file_problem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string FileProblem(const std::string& native) {
  struct stat file;
  if (stat(native.c_str(), &file) != 0) {
    return errno == ENOENT ? "does not exist and could not be created"
                           : std::string("cannot be reached: ") + std::strerror(errno);
  }
  if (!S_ISREG(file.st_mode)) return "is not a regular file";
  // The same rule as the saves: a file that nobody may write is read-only, also for the superuser.
  if ((file.st_mode & 0222) == 0)
    return "is read-only (no write permission), and a read-only list loads empty";
  const int fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string("cannot be opened for reading and writing: ") + std::strerror(errno);
  const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return locked ? "is locked by another program" : "";
}
