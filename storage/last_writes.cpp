/*
 * Records, per native path, the device, inode, size, modification time and XXH3 hash of the
 * content this process last wrote or read whole. AddedTo checks that record against the file's
 * current stat and the new content's start to find a tail worth appending; the other functions set
 * or drop the record.
 */
#include "storage/last_writes.h"

#include <xxhash.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace {

struct Written {
  dev_t device;
  ino_t inode;
  off_t size;
  struct timespec modified;
  XXH64_hash_t hash;  // of the content written
};

// Only the user-interface thread saves; the lock keeps the map whole should that ever change.
std::mutex writtenMutex;
std::map<std::string, Written> written;

bool Unchanged(const Written& last, const struct stat& file) {
  return last.device == file.st_dev && last.inode == file.st_ino && last.size == file.st_size &&
         last.modified.tv_sec == file.st_mtim.tv_sec && last.modified.tv_nsec == file.st_mtim.tv_nsec;
}

}  // namespace

std::optional<std::string_view> AddedTo(const std::string& native, const struct stat& file,
                                        std::string_view content) {
  std::lock_guard lock(writtenMutex);
  const auto last = written.find(native);
  // Any difference in device, inode, size or modification time means the record no longer
  // describes the file.
  if (last == written.end() || !Unchanged(last->second, file)) return std::nullopt;
  const auto size = static_cast<std::size_t>(last->second.size);
  // Only the first `size` bytes are hashed: last wrote 100 bytes, new content 130 with the same
  // start, the answer is its final 30.
  if (content.size() < size || XXH3_64bits(content.data(), size) != last->second.hash) return std::nullopt;
  return content.substr(size);
}

void RememberWrite(const std::string& native, std::string_view content) {
  struct stat file;
  if (stat(native.c_str(), &file) != 0) {
    ForgetWrite(native);
    return;
  }
  RememberContent(native, file, content);
}

void RememberContent(const std::string& native, const struct stat& file, std::string_view content) {
  std::lock_guard lock(writtenMutex);
  // A size differing from the content means the file holds more or less than this content, so
  // nothing is remembered.
  if (static_cast<std::size_t>(file.st_size) != content.size()) {
    written.erase(native);
    return;
  }
  written[native] = {file.st_dev, file.st_ino, file.st_size, file.st_mtim,
                     XXH3_64bits(content.data(), content.size())};
}

void ForgetWrite(const std::string& native) {
  std::lock_guard lock(writtenMutex);
  written.erase(native);
}
