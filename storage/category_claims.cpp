#include "storage/category_claims.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "seam/controls.h"

namespace {

constexpr char kDataDirectory[] = "data";
constexpr char kClaimsFile[] = ".category-claims";
// Byte 0 of the claims file belongs to the copy that answers later starts, byte N to category N.
constexpr off_t kAnswererByte = 0;

// What this process holds. The descriptors stay open, and the locks held, until the process ends; they
// are opened close-on-exec, so no program that a copy starts can keep a claim alive after it.
struct Claims {
  pid_t owner = 0;     // the process that opened them: a forked child shares the locks, it holds none
  int directory = -1;  // the data directory, locked shared beside the claims file, exclusive without it
  int file = -1;       // the claims file; -1 when the whole directory is claimed
  dev_t device = 0;
  ino_t inode = 0;
  int category = 0;
  bool answers = false;
};

Claims claims;

enum class Binding {
  NoDataDirectory,  // nothing to claim
  Bound,            // `claims` holds the claims of the data directory under the current directory
  Refused,          // another copy claims the whole data directory, or copies run there beside which
                    // this one cannot claim (it may not write the claims file)
};

struct flock OneByte(off_t byte, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

// Open file description locks: owned by the open claims file, not by a thread or by the process's other
// descriptors of the same file, and dropped when its last descriptor closes, at the latest when the
// process ends.
bool LockByte(int fd, off_t byte, short type) {
  struct flock lock = OneByte(byte, type);
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A file system that keeps no byte locks (some network and user-space ones) answers with an error, not
// with a conflict.
bool CanLockBytes(int fd) {
  struct flock lock = OneByte(kAnswererByte, F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &lock) == 0;
}

void Release() {
  // In a forked child these are its own descriptors of the parent's descriptions: closing them leaves
  // the parent's claims alone.
  if (claims.file >= 0) close(claims.file);
  if (claims.directory >= 0) close(claims.directory);
  claims = {};
}

// Every user who may add files to the directory may claim categories beside the others: the claims file
// gets the directory's write permissions. A user who may not open it for writing claims the whole
// directory instead, which the others' shared locks refuse while they run.
int OpenClaimsFile(int directory, const struct stat& info) {
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  // Without O_CREAT first: in a directory that everyone may write and only owners may remove from, the
  // system refuses an open with O_CREAT of a file that another user made.
  int fd = openat(directory, kClaimsFile, kFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = openat(directory, kClaimsFile, kFlags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0 && fchmod(fd, 0644 | (info.st_mode & 0022)) != 0) {
      close(fd);
      return -1;
    }
    if (fd < 0 && errno == EEXIST) fd = openat(directory, kClaimsFile, kFlags);
  }
  struct stat file;
  if (fd >= 0 && (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

bool FindDataDirectory(const char* path, struct stat& info) {
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether `claims` are this process's claims on the directory `data`.
bool HoldsClaimsOn(const struct stat& data) {
  return claims.directory >= 0 && claims.owner == getpid() && claims.device == data.st_dev &&
         claims.inode == data.st_ino;
}

// The claims of the data directory at `path`. Those held stay as long as that is the directory they were
// taken on; a process that moved on to another directory (a test does) takes new ones there.
Binding Bind(const char* path) {
  struct stat info;
  if (!FindDataDirectory(path, info)) {
    Release();
    return Binding::NoDataDirectory;
  }
  if (HoldsClaimsOn(info)) return Binding::Bound;
  Release();
  const int directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that this user may not list cannot be locked: nothing is claimed there, as where there
  // is none.
  if (directory < 0 || fstat(directory, &info) != 0) {
    if (directory >= 0) close(directory);
    return Binding::NoDataDirectory;
  }
  // The shared lock first: a copy that claims the whole directory refuses this one before it makes the
  // claims file, so such a start touches nothing.
  if (flock(directory, LOCK_SH | LOCK_NB) != 0) {
    close(directory);
    return Binding::Refused;
  }
  int file = OpenClaimsFile(directory, info);
  if (file >= 0 && !CanLockBytes(file)) {
    close(file);
    file = -1;
  }
  // Without byte claims, only the whole directory: exclusive, refused while any other copy runs.
  if (file < 0 && flock(directory, LOCK_EX | LOCK_NB) != 0) {
    close(directory);
    return Binding::Refused;
  }
  claims = {getpid(), directory, file, info.st_dev, info.st_ino, 0, false};
  return Binding::Bound;
}

}  // namespace

bool ClaimCategory(int number) {
  return ClaimCategoryIn(kDataDirectory, number);
}

bool ClaimCategoryIn(const std::string& dataDirectory, int number) {
  if (number < 1 || number > kCategoryCount) return false;
  switch (Bind(dataDirectory.c_str())) {
    case Binding::NoDataDirectory:
      return true;
    case Binding::Refused:
      return false;
    case Binding::Bound:
      break;
  }
  if (claims.category == number) return true;
  if (claims.file >= 0) {
    if (!LockByte(claims.file, number, F_WRLCK)) return false;
    if (claims.category != 0) LockByte(claims.file, claims.category, F_UNLCK);
  }
  claims.category = number;
  return true;
}

int ClaimFirstFreeCategory() {
  for (int number = 1; number <= kCategoryCount; ++number) {
    if (!ClaimCategory(number)) continue;
    if (claims.directory >= 0) claims.answers = claims.file < 0 || LockByte(claims.file, kAnswererByte, F_WRLCK);
    return number;
  }
  return 0;
}

int ClaimedCategory() {
  struct stat info;
  return FindDataDirectory(kDataDirectory, info) && HoldsClaimsOn(info) ? claims.category : 0;
}

bool AnswersLaterStarts() {
  return claims.answers;
}

std::string DataDirectoryKey() {
  struct stat info;
  if (stat(kDataDirectory, &info) != 0) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  return text;
}
