/*
 * Builds the shared world for storage tests and the helpers those tests call. The constructor
 * optionally makes the data directory, installs the in-memory surface and runs InitialisePaths
 * through Run. The destructor closes files and releases state the same way before it uninstalls
 * the surface. The helpers read a file's identity, backdate it, list a directory's names in sorted
 * order, build about 1 MiB of lines and time a save. KillAtRandomMoments forks a writer, kills it
 * after a seeded random delay and then lets a callback inspect what remains.
 */
#include "tests/storage/storage_world.h"

#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "seam/app_state.h"
#include "storage/category_files.h"
#include "storage/configuration.h"
#include "storage/file_access.h"

// Each pair of control and event reaches at most one handler, and any other pair is dropped.
void DispatchStorageEvent(Control control, UiEvent event) {
  if (event == UiEvent::TextChanged && control == Control::关键词编辑框) SaveSeedText();
  if (event == UiEvent::TextChanged && control == Control::一级结果框) SaveResultText();
  if (event == UiEvent::ListEntryChosen && control == Control::层次组合框) ApplyDepthChoice();
  if (event == UiEvent::ListEntryChosen && control == Control::延时组合框) ApplyDelayChoice();
}

StorageWorld::StorageWorld(DataDirectory data) {
  if (data == DataDirectory::Present) std::filesystem::create_directory(dir.path() / "data");
  InstallSurface(&surface);
  Run(InitialisePaths);
}

StorageWorld::~StorageWorld() {
  // Files are closed before the state is released, and both steps run through Run as a handler
  // would.
  Run([] {
    CloseAllFiles();
    ReleaseState();
  });
  InstallSurface(nullptr);
}

Text StorageWorld::LastStatus() {
  const std::vector<Text> log = surface.StatusLog();
  return log.empty() ? Text() : log.back();
}

FileIdentity IdentityOf(const std::filesystem::path& file) {
  struct stat info {};
  // A missing file gives the default identity with every field 0, so two missing files compare
  // equal.
  if (stat(file.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_mode};
}

void Backdate(const std::filesystem::path& file) {
  const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, file.c_str(), past, 0);
}

std::vector<std::string> NamesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  std::error_code ignored;
  // The error code makes a missing directory give an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting lets tests compare the result to a literal vector, whatever order the directory
  // returns.
  std::sort(names.begin(), names.end());
  return names;
}

Text NumberedLines(char mark) {
  Text text;
  // The loop stops at the first line that takes the text to 1 << 20 bytes or more, so the text
  // runs slightly over 1 MiB; 'a' gives "a0\r\n", "a1\r\n" and so on.
  for (int line = 0; text.size() < (1 << 20); ++line) text += mark + std::to_string(line) + "\r\n";
  return text;
}

std::chrono::microseconds TimeOf(const std::function<void()>& save) {
  const auto start = std::chrono::steady_clock::now();
  save();
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  // The 1000 µs floor keeps the delay range of KillAtRandomMoments from collapsing when a save is
  // very fast.
  return std::max(took, std::chrono::microseconds(1000));
}

void KillAtRandomMoments(int kills, std::chrono::microseconds longest, unsigned seed,
                         const std::function<void(ChildProcess&)>& writer,
                         const std::function<void(int kill)>& afterKill) {
  // A fixed seed repeats the same delays on every run.
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> delay(0, longest.count());
  for (int kill = 0; kill < kills; ++kill) {
    {
      // The child is reaped by its destructor at the end of this block, before afterKill looks at
      // the files.
      ChildProcess child(writer);
      ASSERT_TRUE(child.Await()) << "kill " << kill << ": the writer did not start";
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      child.Kill();
    }
    afterKill(kill);
    // An ASSERT inside afterKill returns only from the callback, so the fatal failure is checked
    // here to end the loop.
    if (::testing::Test::HasFatalFailure()) return;
  }
}
