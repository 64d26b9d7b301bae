#include "storage/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "storage/last_writes.h"
#include "storage/save_paths.h"

namespace {

struct HeldFile {
  int fd;
  dev_t device;
  ino_t inode;
};

// Only the user-interface thread touches files; the lock keeps the list whole should that ever change.
std::mutex heldMutex;
std::vector<HeldFile> heldFiles;

// A writer of another running copy holds its target only while it writes, so a read waits for it that
// long rather than reading the empty text, which the next save of the box would make the file's content.
constexpr auto kLockPatience = std::chrono::seconds(1);
constexpr auto kLockRetryPause = std::chrono::milliseconds(5);

bool IsHeld(const struct stat& file) {
  std::lock_guard lock(heldMutex);
  for (const HeldFile& held : heldFiles) {
    if (held.device == file.st_dev && held.inode == file.st_ino) return true;
  }
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The permission bits alone decide: the superuser may open any file for writing, but a file that
// nobody may write is read-only for this system too.
bool IsReadOnly(const struct stat& file) {
  return (file.st_mode & 0222) == 0;
}

bool LockShared(int fd) {
  const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
  for (;;) {
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(kLockRetryPause);
  }
}

// False on a read error: what came before it is not the file's content.
bool ReadAll(int fd, std::string& bytes) {
  struct stat file;
  if (fstat(fd, &file) == 0 && file.st_size > 0) bytes.reserve(static_cast<std::size_t>(file.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// The text ends at a 00 or 1A that begins a character; a 00 after a lead byte ends it before the lead
// byte, so no Text ever holds a zero. A lead byte standing last has nothing to swallow and stays.
std::size_t TextLength(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const char byte = bytes[pos];
    if (byte == '\0' || byte == '\x1A') return pos;
    if (!IsLeadByte(byte)) {
      ++pos;
      continue;
    }
    if (pos + 1 == bytes.size()) return bytes.size();
    if (bytes[pos + 1] == '\0') return pos;
    pos += 2;
  }
  return pos;
}

// Opens the file at `native` for reading and writing with a shared lock on the file that the path names
// once the lock is taken: a writer of another copy may have renamed a new file over the one opened.
// Only a file that is not there is Missing; whatever else refuses the open leaves a file that may hold
// a list.
int OpenHeld(const std::string& native, struct stat& file, ReadOutcome& outcome) {
  outcome = ReadOutcome::Unreadable;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR) outcome = ReadOutcome::Missing;
      return -1;
    }
    struct stat named;
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || IsReadOnly(file) || !LockShared(fd)) {
      close(fd);
      return -1;
    }
    if (stat(native.c_str(), &named) == 0 && SameFile(named, file)) return fd;
    close(fd);
  }
  return -1;
}

// A symbolic link keeps pointing at the file it names; the file itself is replaced.
std::string ResolveLink(const std::string& native) {
  struct stat entry;
  if (lstat(native.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return native;
  char* resolved = realpath(native.c_str(), nullptr);
  if (resolved == nullptr) return native;
  std::string path = resolved;
  std::free(resolved);
  return path;
}

}  // namespace

std::string NativePath(const Text& path) {
  std::string native = TextToBytes(path);
  for (char& byte : native) {
    if (byte == '\\') byte = '/';
  }
  return native;
}

Text ReadWholeFile(const Text& path) {
  ReadOutcome ignored;
  return ReadWholeFile(path, ignored);
}

Text ReadWholeFile(const Text& path, ReadOutcome& outcome) {
  outcome = ReadOutcome::Missing;
  if (path.empty()) return {};
  const std::string native = NativePath(path);
  const std::optional<std::string> lastWhole = RepairCutShortSave(ResolveLink(native));
  struct stat file;
  const int fd = OpenHeld(native, file, outcome);
  if (fd < 0) return {};
  // A file whose cut-short save could not be undone yet stands for its last whole content: that is what
  // the box shows, and its next save writes the whole of it.
  std::string bytes;
  if (lastWhole) {
    bytes = *lastWhole;
  } else if (!ReadAll(fd, bytes)) {
    close(fd);
    outcome = ReadOutcome::Unreadable;
    return {};
  }
  outcome = ReadOutcome::Read;
  {
    std::lock_guard lock(heldMutex);
    heldFiles.push_back({fd, file.st_dev, file.st_ino});
  }
  const std::size_t length = TextLength(bytes);
  // A file that is all text is what its box will hold: the box's next save may only add to it.
  if (!lastWhole && length == bytes.size()) RememberContent(ResolveLink(native), file, bytes);
  return BytesToText(std::string_view(bytes).substr(0, length));
}

namespace {

// Puts `content` into the existing file `fd` (open, locked exclusively, `locked` its state) by the
// cheapest way that serves: adding what a content that only grew has more; else replacing the file
// through a rename; in place where a rename cannot serve (a second name, a directory the user may not
// add to, an owner or access control list that a new file cannot be given).
bool SaveInto(const SplitPath& target, const std::string& native, int fd, const struct stat& locked,
              std::string_view content) {
  if (const std::optional<std::string_view> added = AddedTo(native, locked, content)) {
    if (added->empty()) return true;
    const SaveOutcome appended = AppendInPlace(target, fd, locked, *added);
    if (appended != SaveOutcome::CannotServe) return appended == SaveOutcome::Saved;
  }
  RemoveLeftovers(target);
  SaveOutcome replaced = SaveOutcome::CannotServe;
  if (locked.st_nlink == 1) replaced = ReplaceByRename(target, native, fd, locked, content);
  return replaced == SaveOutcome::Saved || (replaced == SaveOutcome::CannotServe && WriteInPlace(target, fd, content));
}

}  // namespace

WriteOutcome WriteWholeFile(const Text& path, std::string_view content) {
  if (path.empty()) return WriteOutcome::Failed;
  const std::string native = ResolveLink(NativePath(path));
  const SplitPath target = Split(native);
  struct stat existing;
  bool ok = false;
  if (stat(native.c_str(), &existing) != 0) {
    if (errno != ENOENT) return WriteOutcome::Failed;
    ok = CreateByRename(target, native, content);
  } else {
    if (IsHeld(existing)) return WriteOutcome::Held;
    if (!S_ISREG(existing.st_mode) || IsReadOnly(existing)) return WriteOutcome::Failed;
    // The exclusive lock on the file the path names keeps out every reader and writer of other copies
    // while the new content goes in. O_RDWR also proves the right to write it.
    const int fd = open(native.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return WriteOutcome::Failed;
    struct stat locked;
    struct stat named;
    ok = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &locked) == 0 && SameFile(locked, existing) &&
         stat(native.c_str(), &named) == 0 && SameFile(named, locked) &&
         SaveInto(target, native, fd, locked, content);
    close(fd);
  }
  if (ok) {
    RememberWrite(native, content);
  } else {
    ForgetWrite(native);
  }
  return ok ? WriteOutcome::Written : WriteOutcome::Failed;
}

void CloseAllFiles() {
  std::lock_guard lock(heldMutex);
  for (const HeldFile& held : heldFiles) close(held.fd);
  heldFiles.clear();
}
