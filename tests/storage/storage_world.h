#pragma once
// A fresh current directory with (or without) its data directory, the in-memory windows wired to the
// storage handlers as the main window wires them, and the paths formed as at start-up.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/memory_surface.h"
#include "tests/support/temp_dir.h"

// The handlers of the seed box, the result box and the two combo boxes.
void DispatchStorageEvent(Control control, UiEvent event);

class StorageWorld {
 public:
  enum class DataDirectory { Present, Missing };

  explicit StorageWorld(DataDirectory data = DataDirectory::Present);
  ~StorageWorld();

  // Runs `work` on the user-interface thread, as a handler runs.
  void Run(const std::function<void()>& work) { surface.Run(work); }
  // The last status line, or the empty text when nothing set one.
  Text LastStatus();

  // In this order: the directory exists before it becomes current, and the windows go first at the end.
  TempDir dir;
  ScopedCurrentDirectory currentDirectory{dir.path()};
  MemorySurface surface{DispatchStorageEvent};
};

// What a test compares to prove that a file was not rewritten: the same file, untouched since.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  long long modifiedSeconds = 0;
  long long modifiedNanoseconds = 0;
  mode_t mode = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const std::filesystem::path& file);

// Sets the file's modification time well into the past, so a rewrite cannot keep it by chance.
void Backdate(const std::filesystem::path& file);

// About 1 MB of numbered result lines, every line marked with `mark`.
Text NumberedLines(char mark);

// How long `save` takes, at least a millisecond.
std::chrono::microseconds TimeOf(const std::function<void()>& save);

// Kills a writer at random moments, `kills` times: each time a child runs `writer` (which signals once it
// is ready, then writes until it is killed) and is killed after a random time below `longest`; then
// `afterKill(kill)` looks at what it left. Stops at the first fatal failure.
void KillAtRandomMoments(int kills, std::chrono::microseconds longest, unsigned seed,
                         const std::function<void(ChildProcess&)>& writer,
                         const std::function<void(int kill)>& afterKill);

// The names in `directory`, sorted; hidden ones included.
std::vector<std::string> NamesIn(const std::filesystem::path& directory);
