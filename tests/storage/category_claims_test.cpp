// Copies side by side: each running copy claims the category it shows, a category that another copy
// claims is refused, and the claim ends with the process that held it, however it ended.

#include "storage/category_claims.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/storage/storage_world.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr char kClaimsFile[] = ".category-claims";

// Another running copy in the current directory: it claims `category` (0: the first free one) and
// keeps its claims until the test tells it to switch to another category or kills it.
class OtherCopy {
 public:
  explicit OtherCopy(int category)
      : child_([category](ChildProcess& self) {
          const int claimed = category == 0 ? ClaimFirstFreeCategory() : ClaimCategory(category) ? category : 0;
          if (claimed == 0) _exit(1);
          self.Signal();
          // Each step from the test: switch to the next category up, answer whether that worked.
          for (int next = claimed + 1; self.Await(60s); ++next) {
            if (!ClaimCategory(next)) _exit(2);
            self.Signal();
          }
        }) {}

  // Whether the copy took its claim.
  bool Started() { return child_.Await(); }
  // Moves the copy on to the category above the one it claims now; false when that was refused (the
  // copy then ends).
  bool SwitchUp() {
    child_.Signal();
    return child_.Await();
  }
  void Kill() { child_.Kill(); }

 private:
  ChildProcess child_;
};

class CategoryClaims : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(Data()); }
  std::filesystem::path Data() const { return dir.path() / "data"; }

  TempDir dir;
  ScopedCurrentDirectory current{dir.path()};
};

TEST_F(CategoryClaims, ACategoryThatAnotherCopyClaimsIsRefusedUntilThatCopyLeavesIt) {
  OtherCopy other(1);
  ASSERT_TRUE(other.Started());

  EXPECT_FALSE(ClaimCategory(1));
  EXPECT_TRUE(ClaimCategory(2)) << "side by side on another category";
  EXPECT_EQ(ClaimedCategory(), 2);
  EXPECT_TRUE(ClaimCategory(2)) << "the category this copy claims already";
  EXPECT_FALSE(ClaimCategory(1));
  EXPECT_EQ(ClaimedCategory(), 2) << "a refused claim keeps the one held";

  ASSERT_TRUE(ClaimCategory(3));
  EXPECT_TRUE(other.SwitchUp()) << "category 2 was given up";
  EXPECT_TRUE(ClaimCategory(1)) << "the other copy left category 1 for 2";
  EXPECT_FALSE(ClaimCategory(2));
}

TEST_F(CategoryClaims, ACopyKilledWithSigkillBlocksNothing) {
  OtherCopy other(5);
  ASSERT_TRUE(other.Started());
  ASSERT_FALSE(ClaimCategory(5));
  other.Kill();
  EXPECT_TRUE(ClaimCategory(5));
}

TEST_F(CategoryClaims, AStartClaimsTheLowestCategoryThatNoCopyClaims) {
  std::vector<std::unique_ptr<OtherCopy>> others;
  for (int category : {1, 2, 4}) {
    others.push_back(std::make_unique<OtherCopy>(category));
    ASSERT_TRUE(others.back()->Started());
  }
  OtherCopy third(0);
  ASSERT_TRUE(third.Started()) << "it found category 3";
  EXPECT_EQ(ClaimFirstFreeCategory(), 5);
  EXPECT_EQ(ClaimedCategory(), 5);
  EXPECT_FALSE(AnswersLaterStarts()) << "a copy that started earlier answers later starts";
}

TEST_F(CategoryClaims, WhenEveryCategoryIsClaimedAStartClaimsNone) {
  std::vector<std::unique_ptr<OtherCopy>> others;
  for (int category = 1; category <= 20; ++category) {
    others.push_back(std::make_unique<OtherCopy>(category));
    ASSERT_TRUE(others.back()->Started()) << category;
  }
  EXPECT_EQ(ClaimFirstFreeCategory(), 0);
  EXPECT_EQ(ClaimedCategory(), 0);
  EXPECT_FALSE(DataDirectoryKey().empty()) << "the name by which this start finds a running copy";

  others[11]->Kill();
  EXPECT_EQ(ClaimFirstFreeCategory(), 12);
}

TEST_F(CategoryClaims, OneCopyAtATimeAnswersLaterStarts) {
  {
    OtherCopy first(0);
    ASSERT_TRUE(first.Started());
    EXPECT_EQ(ClaimFirstFreeCategory(), 2);
    EXPECT_FALSE(AnswersLaterStarts());
  }
  // The first copy has ended: the next start answers in its place.
  ChildProcess next([](ChildProcess&) { _exit(ClaimFirstFreeCategory() == 1 && AnswersLaterStarts() ? 0 : 1); });
  EXPECT_EQ(next.Join(), 0);
}

TEST_F(CategoryClaims, ClaimingTouchesNoFileButTheClaimsFile) {
  dir.Write("data/zz-1.txt", "seeds");
  dir.Write("data/jg-1.txt", "results");
  const FileIdentity seeds = IdentityOf(Data() / "zz-1.txt");
  ASSERT_EQ(ClaimFirstFreeCategory(), 1);
  ASSERT_TRUE(ClaimCategory(7));
  EXPECT_EQ(NamesIn(Data()), (std::vector<std::string>{kClaimsFile, "jg-1.txt", "zz-1.txt"}));
  EXPECT_EQ(IdentityOf(Data() / "zz-1.txt"), seeds);
  struct stat file {};
  ASSERT_EQ(stat((Data() / kClaimsFile).c_str(), &file), 0);
  EXPECT_EQ(file.st_size, 0) << "the claims are locks, not content";
}

TEST_F(CategoryClaims, WithoutADataDirectoryEveryClaimIsGranted) {
  std::filesystem::remove(Data());
  OtherCopy other(1);
  ASSERT_TRUE(other.Started());
  EXPECT_EQ(ClaimFirstFreeCategory(), 1) << "nothing can be written there: nothing to protect";
  EXPECT_TRUE(DataDirectoryKey().empty());
  EXPECT_TRUE(NamesIn(dir.path()).empty()) << "no data directory is made";
}

// The claims file takes the data directory's write permissions, so that every user who may write the
// lists may claim beside the others.
TEST_F(CategoryClaims, TheClaimsFileMayBeWrittenByWhoeverMayWriteTheDirectory) {
  struct Case {
    mode_t directory;
    mode_t file;
  };
  for (const Case& c : {Case{0700, 0644}, Case{0775, 0664}, Case{0777, 0666}, Case{01777, 0666}}) {
    SCOPED_TRACE(c.directory);
    std::filesystem::remove_all(Data());
    std::filesystem::create_directory(Data());
    chmod(Data().c_str(), c.directory);
    const mode_t mask = umask(077);
    ChildProcess copy([](ChildProcess&) { _exit(ClaimFirstFreeCategory() == 1 ? 0 : 1); });
    EXPECT_EQ(copy.Join(), 0);
    umask(mask);
    struct stat file {};
    ASSERT_EQ(stat((Data() / kClaimsFile).c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, c.file);
  }
}

// What the superuser does not meet: a data directory that an ordinary user may write files in but not
// add files to, and a directory that two users share.
TEST_F(CategoryClaims, WhereNoClaimsFileCanBeWrittenACopyClaimsTheWholeDirectory) {
  if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs the superuser to become an ordinary user";
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  chmod(Data().c_str(), 0555);
  // The ordinary user's copy: category 1, then a second ordinary copy is refused every category.
  ChildProcess first([](ChildProcess& self) {
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
      _exit(125);
    if (ClaimFirstFreeCategory() != 1 || !AnswersLaterStarts()) _exit(1);
    self.Signal();
    self.Await(60s);
  });
  ASSERT_TRUE(first.Await());
  EXPECT_FALSE(std::filesystem::exists(Data() / kClaimsFile));
  EXPECT_EQ(RunAsOrdinaryUser([] { return ClaimFirstFreeCategory(); }), 0);
  EXPECT_EQ(ClaimFirstFreeCategory(), 0) << "a copy that could make the claims file does not run beside it either";
  EXPECT_FALSE(std::filesystem::exists(Data() / kClaimsFile)) << "a refused start makes nothing";
  first.Kill();
  EXPECT_EQ(RunAsOrdinaryUser([] { return ClaimFirstFreeCategory(); }), 1);
}

TEST_F(CategoryClaims, TwoUsersSharingADirectoryClaimSideBySide) {
  if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs the superuser to become an ordinary user";
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  chmod(Data().c_str(), 01777);
  OtherCopy first(1);  // the superuser's copy makes the claims file
  ASSERT_TRUE(first.Started());
  EXPECT_EQ(RunAsOrdinaryUser([] { return ClaimFirstFreeCategory(); }), 2);
  EXPECT_EQ(RunAsOrdinaryUser([] { return ClaimCategory(1) ? 1 : 0; }), 0);

  // A directory that only its owner may write: another user's copy cannot claim beside the owner's and
  // is refused, rather than writing the owner's lists unclaimed.
  chmod(Data().c_str(), 0755);
  std::filesystem::remove(Data() / kClaimsFile);
  first.Kill();
  OtherCopy owner(1);
  ASSERT_TRUE(owner.Started());
  EXPECT_EQ(RunAsOrdinaryUser([] { return ClaimFirstFreeCategory(); }), 0);
}

// The command line names its data directory by a path: any path to the same directory meets the claims
// of the copies that started beside it, and a directory elsewhere has claims of its own.
TEST_F(CategoryClaims, APathToTheDataDirectoryMeetsTheClaimsOfTheCopiesThere) {
  OtherCopy other(1);
  ASSERT_TRUE(other.Started());
  EXPECT_FALSE(ClaimCategoryIn("./data", 1));
  EXPECT_FALSE(ClaimCategoryIn(Data().string(), 1));
  EXPECT_TRUE(ClaimCategoryIn(Data().string(), 2));

  TempDir elsewhere;
  std::filesystem::create_directory(elsewhere.path() / "lists");
  EXPECT_TRUE(ClaimCategoryIn((elsewhere.path() / "lists").string(), 1));
  EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "lists" / kClaimsFile));
}

}  // namespace
