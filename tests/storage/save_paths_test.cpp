// How a save gets into a file that a rename cannot serve (a second name, a directory the user may not
// add to, an owner a new file cannot be given), what every save keeps of the file, and how a read puts
// back what an in-place save cut short had replaced.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "storage/file_access.h"
#include "tests/support/child_process.h"
#include "tests/storage/storage_world.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

class SavePaths : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(Data()); }
  void TearDown() override { CloseAllFiles(); }

  std::filesystem::path Data() const { return dir.path() / "data"; }
  std::filesystem::path File() const { return Data() / "f.txt"; }
  std::string Content() const { return dir.Read("data/f.txt"); }
  ino_t Inode() const { return IdentityOf(File()).inode; }

  TempDir dir;
  ScopedCurrentDirectory current{dir.path()};
  const Text path = "data\\f.txt";
};

TEST_F(SavePaths, EveryNameOfAHardLinkedFileSeesTheSave) {
  dir.Write("data/f.txt", "old");
  std::filesystem::create_hard_link(File(), dir.path() / "backup.txt");
  const ino_t inode = Inode();

  EXPECT_EQ(WriteWholeFile(path, "new"), WriteOutcome::Written);
  EXPECT_EQ(WriteWholeFile(path, "newer"), WriteOutcome::Written);
  EXPECT_EQ(dir.Read("backup.txt"), "newer");
  EXPECT_EQ(Content(), "newer");
  EXPECT_EQ(Inode(), inode);
  EXPECT_EQ(NamesIn(Data()), std::vector<std::string>{"f.txt"}) << "no rollback copy or temporary file remains";
}

// A POSIX access control list as the kernel keeps it in system.posix_acl_access: the owner, one more
// user, the group, the mask and the others.
std::string AccessControlList(std::uint32_t user) {
  std::string bytes;
  auto put = [&](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  const std::uint32_t noId = 0xFFFFFFFF;
  const struct {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  } entries[] = {{0x01, 6, noId}, {0x02, 6, user}, {0x04, 4, noId}, {0x10, 6, noId}, {0x20, 4, noId}};
  for (const auto& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

std::string Attribute(const std::filesystem::path& file, const char* name) {
  char value[256];
  const ssize_t size = getxattr(file.c_str(), name, value, sizeof value);
  return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(SavePaths, AReplacedFileKeepsItsAttributesAccessControlListAndOwner) {
  dir.Write("data/f.txt", "old");
  const std::string acl = AccessControlList(4321);
  if (setxattr(File().c_str(), "user.ornivex.origin", "kept", 4, 0) != 0 ||
      setxattr(File().c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the file system of " << dir.path() << " keeps no attributes or access control lists";
  }
  if (CanRunAsOrdinaryUser()) {
    ASSERT_EQ(chown(File().c_str(), 1234, 5678), 0);
  }
  const struct stat before = [&] {
    struct stat info {};
    stat(File().c_str(), &info);
    return info;
  }();

  EXPECT_EQ(WriteWholeFile(path, "new"), WriteOutcome::Written);
  struct stat after {};
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  EXPECT_EQ(Content(), "new");
  EXPECT_EQ(Attribute(File(), "user.ornivex.origin"), "kept");
  EXPECT_EQ(Attribute(File(), "system.posix_acl_access"), acl);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// What the superuser does not meet: a directory that refuses new files, and a file of another owner
// that the user may write. The save goes in place and lands; the file stays the same file.
TEST_F(SavePaths, AnOrdinaryUserSavesInPlaceWhereNoNewFileCanStandIn) {
  if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs the superuser to become an ordinary user";
  struct Case {
    const char* what;
    mode_t dataMode;
  };
  const Case cases[] = {
      {"a data directory the user may not add to, with files the user may write", 0555},
      {"a writable data directory with a file of another owner that the user may write", 0777},
  };
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chmod(Data().c_str(), 0777);
    dir.Write("data/f.txt", "old");
    chmod(File().c_str(), 0666);
    chmod(Data().c_str(), c.dataMode);
    const ino_t inode = Inode();

    EXPECT_EQ(RunAsOrdinaryUser([&] { return WriteWholeFile(path, "new") == WriteOutcome::Written ? 0 : 1; }), 0);
    EXPECT_EQ(Content(), "new");
    EXPECT_EQ(Inode(), inode);
    EXPECT_EQ(IdentityOf(File()).mode & 07777, 0666u);
    struct stat after {};
    stat(File().c_str(), &after);
    EXPECT_EQ(after.st_uid, 0u) << "the owner stays";
    EXPECT_EQ(NamesIn(Data()), std::vector<std::string>{"f.txt"});
  }
}

TEST_F(SavePaths, AnInPlaceSaveThatRunsOutOfSpaceKeepsTheOldContent) {
  dir.Write("data/f.txt", std::string(100, 'o'));
  std::filesystem::create_hard_link(File(), Data() / "g.txt");
  {
    FileSizeLimit fullDisk(200);
    EXPECT_EQ(WriteWholeFile(path, std::string(1000, 'n')), WriteOutcome::Failed);
  }
  EXPECT_EQ(Content(), std::string(100, 'o'));
  EXPECT_EQ(NamesIn(Data()), (std::vector<std::string>{"f.txt", "g.txt"}));
}

TEST_F(SavePaths, AReadPutsBackWhatAnInPlaceSaveCutShortHadReplaced) {
  dir.Write("data/f.txt", "the first half of a n");
  dir.Write("data/.f.txt.rollback", "old whole content\r\n");
  std::filesystem::create_hard_link(File(), dir.path() / "backup.txt");
  const ino_t inode = Inode();

  EXPECT_EQ(ReadWholeFile(path), "old whole content\r\n");
  CloseAllFiles();
  EXPECT_EQ(dir.Read("backup.txt"), "old whole content\r\n");
  EXPECT_EQ(Inode(), inode);
  EXPECT_EQ(NamesIn(Data()), std::vector<std::string>{"f.txt"});
}

// A list that only grows costs its growth: the file gets what was added (it stays the same file, where a
// replacing save would give it a new inode), unless it is not as this process left it.
TEST_F(SavePaths, AContentThatOnlyGrewIsAddedToTheFile) {
  EXPECT_EQ(WriteWholeFile(path, "k1\r\n"), WriteOutcome::Written);
  const ino_t inode = Inode();
  EXPECT_EQ(WriteWholeFile(path, "k1\r\nk2\r\n"), WriteOutcome::Written);
  EXPECT_EQ(WriteWholeFile(path, "k1\r\nk2\r\nk3\r\n"), WriteOutcome::Written);
  EXPECT_EQ(Content(), "k1\r\nk2\r\nk3\r\n");
  EXPECT_EQ(Inode(), inode);

  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    std::string content;
  };
  const Case cases[] = {
      {"another program rewrote the file", [&] { dir.Write("data/f.txt", "K1\r\nK2\r\nK3\r\n"); },
       "k1\r\nk2\r\nk3\r\nk4\r\n"},
      {"another program added to the file", [&] { std::ofstream(File(), std::ios::app) << "x\r\n"; },
       "k1\r\nk2\r\nk3\r\nk4\r\nk5\r\n"},
      {"the box changed before its end", [] {}, "k0\r\nk2\r\nk3\r\nk4\r\nk5\r\nk6\r\n"},
  };
  for (const Case& c : cases) {
    c.meanwhile();
    EXPECT_EQ(WriteWholeFile(path, c.content), WriteOutcome::Written) << c.what;
    EXPECT_EQ(Content(), c.content) << c.what;
  }
  EXPECT_EQ(NamesIn(Data()), std::vector<std::string>{"f.txt"});
}

TEST_F(SavePaths, AReadCutsBackWhatAnAppendCutShortHadAdded) {
  dir.Write("data/f.txt", "k1\r\nk2\r\nhalf of k");
  struct Case {
    const char* what;
    std::function<std::string()> marker;
    std::string read;
  };
  const Case cases[] = {
      {"a whole marker", [&] { return std::to_string(Inode()) + " 8\n"; }, "k1\r\nk2\r\n"},
      {"a marker cut short before the append began", [&] { return std::to_string(Inode()) + " 8"; },
       "k1\r\nk2\r\nhalf of k"},
      {"a marker of another file", [] { return std::string("1 8\n"); }, "k1\r\nk2\r\nhalf of k"},
  };
  for (const Case& c : cases) {
    dir.Write("data/f.txt", "k1\r\nk2\r\nhalf of k");
    dir.Write("data/.f.txt.appending", c.marker());
    EXPECT_EQ(ReadWholeFile(path), c.read) << c.what;
    CloseAllFiles();
    EXPECT_EQ(NamesIn(Data()), std::vector<std::string>{"f.txt"}) << c.what;
  }
}

// A cut-short save that a read cannot undo yet (the disk is full) leaves its marker, and the file reads as
// its last whole content; the next save writes the whole of it, and no later read goes back behind it.
TEST_F(SavePaths, AFileThatCannotBeMendedYetReadsAsItsLastWholeContent) {
  const Text old(1000, 'o');
  dir.Write("data/f.txt", "the first half of a n");
  dir.Write("data/.f.txt.rollback", old);
  Text read;
  {
    FileSizeLimit fullDisk(100);
    read = ReadWholeFile(path);
    CloseAllFiles();
  }
  EXPECT_EQ(read, old);
  EXPECT_TRUE(dir.Exists("data/.f.txt.rollback"));
  EXPECT_EQ(WriteWholeFile(path, old + "new keyword\r\n"), WriteOutcome::Written);
  EXPECT_EQ(ReadWholeFile(path), old + "new keyword\r\n");
  CloseAllFiles();
  EXPECT_EQ(NamesIn(Data()), std::vector<std::string>{"f.txt"});
}

// A whole save in place leaves no marker of an older append behind to cut the new content back.
TEST_F(SavePaths, AWholeSaveTakesTheMarkOfAnOlderAppendAway) {
  dir.Write("data/f.txt", "k1\r\n");
  std::filesystem::create_hard_link(File(), dir.path() / "backup.txt");
  dir.Write("data/.f.txt.appending", std::to_string(Inode()) + " 4\n");
  EXPECT_EQ(WriteWholeFile(path, "k1\r\nk2\r\nk3\r\n"), WriteOutcome::Written);
  EXPECT_EQ(ReadWholeFile(path), "k1\r\nk2\r\nk3\r\n");
  CloseAllFiles();
  EXPECT_EQ(NamesIn(Data()), std::vector<std::string>{"f.txt"});
}

// A writer of a hard-linked file killed at random moments: after each kill the next read gives the old
// or the new content, whole, to every name of the file.
TEST(InPlaceSave, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewContent) {
  TempDir dir;
  ScopedCurrentDirectory current(dir.path());
  std::filesystem::create_directory(dir.path() / "data");
  const Text path = "data\\jg-1.txt";
  const Text a = NumberedLines('a'), b = NumberedLines('b');
  ASSERT_EQ(WriteWholeFile(path, a), WriteOutcome::Written);
  std::filesystem::create_hard_link(dir.path() / "data" / "jg-1.txt", dir.path() / "backup.txt");
  const auto oneSave = TimeOf([&] { ASSERT_EQ(WriteWholeFile(path, b), WriteOutcome::Written); });

  constexpr int kKills = 100;
  int cutShort = 0;
  int old = 0;
  int fresh = 0;
  KillAtRandomMoments(
      kKills, 3 * oneSave, 54321,
      [&](ChildProcess& self) {
        self.Signal();
        for (int round = 0;; ++round) WriteWholeFile(path, round % 2 == 0 ? a : b);
      },
      [&](int kill) {
        cutShort += dir.Exists("data/.jg-1.txt.rollback");
        const Text read = ReadWholeFile(path);
        CloseAllFiles();
        ASSERT_TRUE(read == a || read == b) << "kill " << kill << ": " << read.size() << " bytes";
        ASSERT_EQ(dir.Read("backup.txt"), read) << "kill " << kill;
        ASSERT_FALSE(dir.Exists("data/.jg-1.txt.rollback")) << "kill " << kill;
        (read == a ? old : fresh) += 1;
      });
  ASSERT_FALSE(HasFatalFailure());
  std::printf("%d kills: %d inside an in-place write; the read gave %d times a, %d times b\n", kKills, cutShort,
              old, fresh);
  EXPECT_GT(cutShort, 0) << "no kill landed inside a write";
}

// A crawl's saves, killed at random moments: the list grows by a batch at a time, and after each kill the
// next read gives the list up to a whole batch, never a cut line.
TEST(AppendSave, AWriterKilledAtRandomMomentsLeavesWholeBatches) {
  TempDir dir;
  ScopedCurrentDirectory current(dir.path());
  std::filesystem::create_directory(dir.path() / "data");
  const Text path = "data\\jg-1.txt";
  Text batch;
  for (int line = 0; line < 2000; ++line) batch += "related keyword " + std::to_string(line) + "\r\n";
  Text list;
  for (int batches = 0; batches < 200; ++batches) list += batch;

  constexpr int kKills = 100;
  int cutShort = 0;
  KillAtRandomMoments(
      kKills, std::chrono::microseconds(40'000), 999,
      [&](ChildProcess& self) {
        dir.Write("data/jg-1.txt", batch);
        ReadWholeFile(path);  // what the load of the box does
        CloseAllFiles();
        self.Signal();
        for (std::size_t size = 2 * batch.size(); size <= list.size(); size += batch.size()) {
          WriteWholeFile(path, std::string_view(list).substr(0, size));
        }
        self.Await(std::chrono::seconds(60));
      },
      [&](int kill) {
        cutShort += dir.Exists("data/.jg-1.txt.appending");
        const Text read = ReadWholeFile(path);
        CloseAllFiles();
        ASSERT_EQ(read.size() % batch.size(), 0u) << "kill " << kill << ": " << read.size() << " bytes";
        ASSERT_EQ(read, list.substr(0, read.size())) << "kill " << kill;
        ASSERT_FALSE(dir.Exists("data/.jg-1.txt.appending")) << "kill " << kill;
      });
  ASSERT_FALSE(HasFatalFailure());
  std::printf("%d kills, %d of them inside an append\n", kKills, cutShort);
  EXPECT_GT(cutShort, 0) << "no kill landed inside an append";
}

}  // namespace
