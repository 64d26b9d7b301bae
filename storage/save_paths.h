#pragma once
// The ways a save puts new content into an existing file, and the markers that let the next read undo
// a save that was cut short. Used by file_access.cpp only.
//
// - Replacing: the new content is written to a hidden file beside the target, synced, given the
//   target's owner, mode and extended attributes (access control lists among them), and renamed over
//   it. The file holds its old or its new content at every moment, whatever happens.
// - In place: the file is truncated and written, then synced. It keeps its inode, so every name of the
//   file (a hard link) sees the new content, and everything else about the file stays as it was.
//   Before that, where the directory lets one be created, a rollback copy of the old content is put
//   beside it (".NAME.rollback") and removed once the new content is synced; a write cut short leaves
//   the copy, and the next read of the file puts the old content back.
// - Appending: when the new content is the old one with more at its end, only the rest is written
//   after it. A marker beside the file (".NAME.appending") holds the size before the append from before
//   its first byte until the appended bytes are synced; a kill in between leaves it, and the next read
//   cuts the file back to that size.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

struct SplitPath {
  std::string directory;
  std::string name;
};

SplitPath Split(const std::string& native);

enum class SaveOutcome {
  Saved,        // the file now holds the new content
  Failed,       // writing the new content failed (a full disk); the file is as it was
  CannotServe,  // no file can be created beside it (or, replacing, the target's owner or attributes
                // cannot be given to a new file): the save must go another way
};

// `fd` is the target, open for reading and writing and locked exclusively; `target` its split path.
SaveOutcome ReplaceByRename(const SplitPath& target, const std::string& native, int fd,
                               const struct stat& existing, std::string_view content);

// Writes `tail` after the `size` bytes of the target `fd` (open for reading and writing, locked
// exclusively). On a failure the file is cut back to its old size.
SaveOutcome AppendInPlace(const SplitPath& target, int fd, const struct stat& existing, std::string_view tail);

// Writes `content` into the target `fd` (open for reading and writing, locked exclusively) in place.
// On a failure the old content is put back as far as the disk allows.
bool WriteInPlace(const SplitPath& target, int fd, std::string_view content);

// Creates a file that did not exist: written beside it and renamed into place, unless another copy
// created it meanwhile.
bool CreateByRename(const SplitPath& target, const std::string& native, std::string_view content);

// Undoes a save of the file that was cut short, when its marker stands beside it: puts back the old
// content from a rollback copy, or cuts an append back; then removes the marker. Nothing happens when
// there is none. When the file cannot be mended now (a full disk), the marker stays and the answer is
// the file's last whole content, which a read must give instead of what the file holds.
std::optional<std::string> RepairCutShortSave(const std::string& native);

// Removes the hidden files of writers killed before their rename. Call it while holding the target's
// exclusive lock: no writer of any copy is between its own create and rename then.
void RemoveLeftovers(const SplitPath& target);
