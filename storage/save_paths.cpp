#include "storage/save_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

// ".jg-1.txt." followed by six characters: hidden, beside its target, and recognisable as a leftover.
std::string TemporaryPrefix(const SplitPath& target) {
  return "." + target.name + ".";
}
constexpr std::size_t kTemporarySuffixLength = 6;

// Both suffixes are longer than a temporary file's, so that RemoveLeftovers never takes a marker.
std::string RollbackPath(const SplitPath& target) {
  return target.directory + "/." + target.name + ".rollback";
}

std::string AppendingPath(const SplitPath& target) {
  return target.directory + "/." + target.name + ".appending";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool ReadAllFrom(int fd, std::string& bytes) {
  bytes.clear();
  struct stat file;
  if (fstat(fd, &file) == 0 && file.st_size > 0) bytes.reserve(static_cast<std::size_t>(file.st_size));
  char buffer[64 * 1024];
  for (off_t offset = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

// Truncates the file and writes `content` from its start, then syncs it.
bool Overwrite(int fd, std::string_view content) {
  return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, content) && fdatasync(fd) == 0;
}

// Created like any new file, so a file that did not exist gets the permissions a plain create gives.
// -1 with errno set when none can be created.
int CreateTemporary(const SplitPath& target, std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = target.directory + "/" + TemporaryPrefix(target);
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) path += kLetters[pick(random)];
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The creation failed because the directory does not let this user (or this file system) add a file.
bool DirectoryRefusesNewFiles(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

std::vector<std::string> AttributeNames(int fd) {
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size <= 0) return {};
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return {};
    std::vector<std::string> names;
    for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
      const std::size_t end = list.find('\0', start);
      names.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return names;
  }
}

bool CopyAttribute(int from, int to, const std::string& name) {
  const ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
  if (size < 0) return false;
  std::string value(static_cast<std::size_t>(size), '\0');
  const ssize_t got = fgetxattr(from, name.c_str(), value.data(), value.size());
  return got >= 0 && fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
}

// Gives the new file everything the old one had besides its content: the owner, the extended
// attributes (access control lists among them, and nothing that the directory's defaults added) and
// the mode, last, as a change of owner drops the set-id bits and an access control list sets the
// group bits. False when any of it cannot be given.
bool GiveMetadata(int from, int to, const struct stat& old) {
  struct stat fresh;
  if (fstat(to, &fresh) != 0) return false;
  if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) && fchown(to, old.st_uid, old.st_gid) != 0)
    return false;
  const std::vector<std::string> wanted = AttributeNames(from);
  for (const std::string& name : AttributeNames(to)) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && fremovexattr(to, name.c_str()) != 0)
      return false;
  }
  for (const std::string& name : wanted) {
    if (!CopyAttribute(from, to, name)) return false;
  }
  return fchmod(to, old.st_mode & 07777) == 0;
}

// A target that did not exist must not replace one that another copy created meanwhile.
bool RenameOver(const std::string& from, const std::string& to, bool targetExisted) {
  if (targetExisted) return rename(from.c_str(), to.c_str()) == 0;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return rename(from.c_str(), to.c_str()) == 0;
}

void SyncDirectory(const SplitPath& target) {
  const int fd = open(target.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A rollback copy of `old`, the content of a file of mode `mode`, complete and synced before it takes
// its name, so that a copy under that name is always whole. False when the directory does not let one
// be created.
bool PutRollback(const SplitPath& target, mode_t mode, std::string_view old) {
  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return false;
  // No more readable than the file it stands for; its owner must be able to read it back.
  bool ok = fchmod(fd, (mode & 0777) | 0600) == 0 && WriteAll(fd, old) && fdatasync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), RollbackPath(target).c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  SyncDirectory(target);
  return true;
}

}  // namespace

SplitPath Split(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return {".", native};
  return {slash == 0 ? "/" : native.substr(0, slash), native.substr(slash + 1)};
}

SaveOutcome ReplaceByRename(const SplitPath& target, const std::string& native, int fd,
                               const struct stat& existing, std::string_view content) {
  std::string temporary;
  const int fresh = CreateTemporary(target, temporary);
  if (fresh < 0) return DirectoryRefusesNewFiles(errno) ? SaveOutcome::CannotServe : SaveOutcome::Failed;
  if (!GiveMetadata(fd, fresh, existing)) {
    close(fresh);
    unlink(temporary.c_str());
    return SaveOutcome::CannotServe;
  }
  bool ok = WriteAll(fresh, content) && fdatasync(fresh) == 0;
  ok = close(fresh) == 0 && ok;
  ok = ok && RenameOver(temporary, native, true);
  // The directory is not synced: a rename lost to a power failure leaves the old file, which is whole,
  // and the next change of the box saves again.
  if (!ok) {
    unlink(temporary.c_str());
    return SaveOutcome::Failed;
  }
  // The marks of a save that was cut short belong to an older content than what now stands.
  unlink(RollbackPath(target).c_str());
  unlink(AppendingPath(target).c_str());
  return SaveOutcome::Saved;
}

bool WriteInPlace(const SplitPath& target, int fd, std::string_view content) {
  // A copy left by a write that was cut short holds the last whole content, and the file may hold a
  // part of something: the copy is what stands, and it stays as it is.
  const std::string rollback = RollbackPath(target);
  std::string old;
  bool protectedByCopy = false;
  if (const int copy = open(rollback.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); copy >= 0) {
    protectedByCopy = ReadAllFrom(copy, old);
    close(copy);
    if (!protectedByCopy) return false;
  } else {
    struct stat file;
    if (fstat(fd, &file) != 0 || !ReadAllFrom(fd, old)) return false;
    protectedByCopy = PutRollback(target, file.st_mode, old);
  }
  if (Overwrite(fd, content)) {
    if (protectedByCopy) unlink(rollback.c_str());
    unlink(AppendingPath(target).c_str());
    return true;
  }
  // The truncation freed the old content's room, so it fits again; the copy, if any, stays until that
  // is done and synced.
  if (Overwrite(fd, old) && protectedByCopy) unlink(rollback.c_str());
  return false;
}

bool CreateByRename(const SplitPath& target, const std::string& native, std::string_view content) {
  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content) && fdatasync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && RenameOver(temporary, native, false);
  if (!ok) unlink(temporary.c_str());
  return ok;
}

namespace {

// The marker of an append: the file's inode and its size before the append, on one line. A marker that
// is not whole was cut short before the append began.
std::string AppendingMarker(const struct stat& file) {
  char text[64];
  std::snprintf(text, sizeof text, "%llu %llu\n", static_cast<unsigned long long>(file.st_ino),
                static_cast<unsigned long long>(file.st_size));
  return text;
}

bool ParseAppendingMarker(const std::string& text, ino_t& inode, off_t& size) {
  unsigned long long readInode = 0;
  unsigned long long readSize = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%llu %llu%c", &readInode, &readSize, &end) != 3 || end != '\n') return false;
  inode = static_cast<ino_t>(readInode);
  size = static_cast<off_t>(readSize);
  return true;
}

// Cuts back the file that an append left longer than its marker says, and removes the marker. When the
// file cannot be cut back, answers what it held before the append.
std::optional<std::string> CutBackAppend(const std::string& native, const std::string& marker) {
  const int copy = open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (copy < 0) return std::nullopt;
  std::string text;
  const bool read = ReadAllFrom(copy, text);
  close(copy);
  ino_t inode = 0;
  off_t size = 0;
  if (read && ParseAppendingMarker(text, inode, size)) {
    const int fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat file;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &file) == 0;
    // A file replaced since (another inode) or shorter than the mark is not the one that was appended to.
    const bool appendedTo = locked && file.st_ino == inode && file.st_size > size;
    if (appendedTo && !(ftruncate(fd, size) == 0 && fdatasync(fd) == 0)) {
      std::string before;
      const bool whole = ReadAllFrom(fd, before) && before.size() >= static_cast<std::size_t>(size);
      close(fd);
      if (!whole) return std::nullopt;
      before.resize(static_cast<std::size_t>(size));
      return before;
    }
    close(fd);
    if (!locked) return std::nullopt;
  }
  unlink(marker.c_str());
  return std::nullopt;
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

}  // namespace

SaveOutcome AppendInPlace(const SplitPath& target, int fd, const struct stat& existing, std::string_view tail) {
  // A save that was cut short and not yet undone: only a save of the whole content mends the file.
  const std::string marker = AppendingPath(target);
  if (Exists(marker) || Exists(RollbackPath(target))) return SaveOutcome::CannotServe;
  const int note = open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (note < 0) return SaveOutcome::CannotServe;
  bool noted = WriteAll(note, AppendingMarker(existing)) && fdatasync(note) == 0;
  noted = close(note) == 0 && noted;
  if (!noted) {
    unlink(marker.c_str());
    return SaveOutcome::Failed;
  }
  bool ok = lseek(fd, existing.st_size, SEEK_SET) == existing.st_size && WriteAll(fd, tail) && fdatasync(fd) == 0;
  // A write that ran out of room leaves the file as it was, or the marker to cut it back later.
  if (ok || (ftruncate(fd, existing.st_size) == 0 && fdatasync(fd) == 0)) unlink(marker.c_str());
  return ok ? SaveOutcome::Saved : SaveOutcome::Failed;
}

std::optional<std::string> RepairCutShortSave(const std::string& native) {
  const SplitPath target = Split(native);
  if (std::optional<std::string> before = CutBackAppend(native, AppendingPath(target))) return before;
  const std::string rollback = RollbackPath(target);
  const int copy = open(rollback.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (copy < 0) return std::nullopt;
  std::string old;
  const bool read = ReadAllFrom(copy, old);
  close(copy);
  if (!read) return std::nullopt;
  const int fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  // Another copy that writes the file holds this lock; the copy then belongs to its write.
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && Overwrite(fd, old)) {
    unlink(rollback.c_str());
    close(fd);
    return std::nullopt;
  }
  if (fd >= 0) close(fd);
  // Not put back (a full disk): the copy stays, and what it holds is what the file stands for.
  return old;
}

void RemoveLeftovers(const SplitPath& target) {
  DIR* directory = opendir(target.directory.c_str());
  if (directory == nullptr) return;
  const std::string prefix = TemporaryPrefix(target);
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + kTemporarySuffixLength && name.starts_with(prefix)) {
      unlinkat(dirfd(directory), entry->d_name, 0);
    }
  }
  closedir(directory);
}
