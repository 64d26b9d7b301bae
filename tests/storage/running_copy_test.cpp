// One running copy per data directory: a second claim fails while the first copy runs, and a copy that
// died leaves nothing that blocks the next one.

#include "storage/running_copy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/storage/storage_world.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RunningCopy, ASecondCopyOfTheDataDirectoryIsRefusedUntilTheFirstHasDied) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "data");
  ScopedCurrentDirectory current(dir.path());
  ChildProcess first([](ChildProcess& self) {
    if (!ClaimDataDirectory()) _exit(1);
    self.Signal();
    self.Await(std::chrono::seconds(60));
  });
  ASSERT_TRUE(first.Await());

  EXPECT_FALSE(ClaimDataDirectory());
  EXPECT_FALSE(DataDirectoryKey().empty()) << "the key by which the second copy finds the first";
  EXPECT_TRUE(NamesIn(dir.path() / "data").empty()) << "claiming touches no file";

  first.Kill();
  EXPECT_TRUE(ClaimDataDirectory());
}

TEST(RunningCopy, CopiesInOtherDirectoriesRunSideBySide) {
  TempDir one;
  TempDir other;
  std::filesystem::create_directory(one.path() / "data");
  ChildProcess first([&](ChildProcess& self) {
    ScopedCurrentDirectory current(one.path());
    if (!ClaimDataDirectory()) _exit(1);
    self.Signal();
    self.Await(std::chrono::seconds(60));
  });
  ASSERT_TRUE(first.Await());
  ScopedCurrentDirectory current(other.path());
  EXPECT_TRUE(ClaimDataDirectory()) << "without a data directory the start-up directory is claimed";
}

}  // namespace
