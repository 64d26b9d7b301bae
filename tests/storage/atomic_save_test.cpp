// A save replaces its file in one step: a writer killed at any moment leaves the file holding one
// complete version, never a truncated or mixed one, and the next save removes what the killed writer
// left behind.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/file_access.h"
#include "tests/support/child_process.h"
#include "tests/storage/storage_world.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

int TemporaryFilesIn(const std::filesystem::path& directory) {
  int count = 0;
  for (const std::string& name : NamesIn(directory)) count += name.starts_with(".jg-1.txt.");
  return count;
}

TEST(AtomicSave, AWriterKilledAtRandomMomentsNeverLeavesAPartialFile) {
  TempDir dir;
  ScopedCurrentDirectory current(dir.path());
  std::filesystem::create_directory(dir.path() / "data");
  const auto data = dir.path() / "data";
  const Text path = "data\\jg-1.txt";
  const Text a = NumberedLines('a'), b = NumberedLines('b');

  // The kills spread over a few saves' time, so they land before, inside and after the renames.
  const auto oneSave = TimeOf([&] { ASSERT_EQ(WriteWholeFile(path, a), WriteOutcome::Written); });
  constexpr int kKills = 50;
  int leftBehind = 0;
  KillAtRandomMoments(
      kKills, 3 * oneSave, 12345,
      [&](ChildProcess& self) {
        self.Signal();
        for (int round = 0;; ++round) WriteWholeFile(path, round % 2 == 0 ? b : a);
      },
      [&](int kill) {
        const std::string content = dir.Read("data/jg-1.txt");
        ASSERT_TRUE(content == a || content == b) << "kill " << kill << ": " << content.size() << " bytes";
        // Only the writer just killed can have left a temporary file: each save removes older ones.
        const int temporaries = TemporaryFilesIn(data);
        ASSERT_LE(temporaries, 1) << "kill " << kill;
        leftBehind += temporaries;
      });
  ASSERT_FALSE(HasFatalFailure());
  std::printf("%d kills, %d of them inside a save (one save: %lld us)\n", kKills, leftBehind,
              static_cast<long long>(oneSave.count()));
  // A kill between two saves proves nothing: some must have cut a save short.
  EXPECT_GT(leftBehind, 0);

  EXPECT_EQ(WriteWholeFile(path, a), WriteOutcome::Written);
  EXPECT_EQ(dir.Read("data/jg-1.txt"), a);
  EXPECT_EQ(NamesIn(data), std::vector<std::string>{"jg-1.txt"});
}

}  // namespace
