// The two boxes mirror the current category's files: a load shows the files without rewriting them and
// creates the missing ones empty, every change of a box rewrites its file, and a save that fails says so.

#include "storage/category_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "seam/app_state.h"
#include "storage/file_access.h"
#include "tests/storage/storage_world.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/gbk.h"

namespace {

using namespace std::string_literals;

// Whole status lines as the saves post them. The tests compare status log entries against these
// exactly, and only the seed box posts kSaved.
const Text kSaved = Gbk("  当前状态： 更新并保存了 种子关键词！");
const Text kSeedSaveFailed = Gbk("  当前状态： 种子关键词 保存失败！");
const Text kResultSaveFailed = Gbk("  当前状态： 括展关键词 保存失败！");

// The names in the data directory besides the claims file that a category switch makes
// (category_claims_test.cpp looks at that one).
std::vector<std::string> DataNames(const StorageWorld& world) {
  std::vector<std::string> names = NamesIn(world.dir.path() / "data");
  // std::erase drops the claims file wherever it sits, leaving only the category files and any
  // leftovers to compare.
  std::erase(names, ".category-claims");
  return names;
}

TEST(CategoryPaths, StartUpFormsAbsolutePathsAndACategoryChoiceRelativeOnes) {
  StorageWorld world;
  // Start-up paths join the current directory and the data names with backslashes.
  const Text cwd = std::filesystem::current_path().string();
  AppState& state = State();
  EXPECT_EQ(state.workingDirectory, cwd);
  EXPECT_EQ(state.configFilePath, cwd + "\\data\\vantor.txt");
  EXPECT_EQ(state.seedFilePath, cwd + "\\data\\zz-1.txt");
  EXPECT_EQ(state.resultFilePath, cwd + "\\data\\jg-1.txt");

  // After a switch the two list paths become relative, while the configuration path keeps its
  // start-up value.
  world.Run([] { SelectCategory(7); });
  EXPECT_EQ(state.seedFilePath, "data\\zz-7.txt");
  EXPECT_EQ(state.resultFilePath, "data\\jg-7.txt");
  EXPECT_EQ(state.configFilePath, cwd + "\\data\\vantor.txt");

  // The number is written without padding: 10 gives data\zz-10.txt.
  for (int number : {1, 10, 20}) {
    EXPECT_EQ(SeedFileOf(number), "data\\zz-" + std::to_string(number) + ".txt");
    EXPECT_EQ(ResultFileOf(number), "data\\jg-" + std::to_string(number) + ".txt");
  }
}

TEST(CategoryFiles, PickingACategoryWithoutFilesCreatesBothEmpty) {
  StorageWorld world;
  world.Run([] { SelectCategory(4); });
  EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), "");
  EXPECT_EQ(world.surface.Peek(Control::一级结果框), "");
  // Both files exist afterwards with no bytes, and no other name is left in the data directory.
  EXPECT_EQ(DataNames(world), (std::vector<std::string>{"jg-4.txt", "zz-4.txt"}));
  EXPECT_EQ(world.dir.Read("data/zz-4.txt"), "");
  EXPECT_EQ(world.dir.Read("data/jg-4.txt"), "");
  EXPECT_EQ(world.surface.StatusLog(), std::vector<Text>{kSaved}) << "the result save says nothing";
}

// At start-up category 1 loads through its absolute paths; later through the relative ones.
TEST(CategoryFiles, LoadingExistingFilesShowsThemAndRewritesNeither) {
  struct Case {
    const char* what;
    int category;
    void (*load)();
  };
  // The first two cases load the same files through different paths; the third checks a number
  // other than 1.
  const Case cases[] = {
      {"start-up", 1, [] { LoadCategoryTexts(); }},
      {"category button", 1, [] { SelectCategory(1); }},
      {"another category", 9, [] { SelectCategory(9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StorageWorld world;
    const std::string number = std::to_string(c.category);
    // The seeds hold a blank line and a space inside a line, and the results end without a line
    // break, so any rewriting on load would show in the byte comparisons below.
    const std::string seeds = Gbk("连衣裙\r\n\r\n长裙 夏\r\n"), results = Gbk("连衣裙 女\r\n雪纺");
    world.dir.Write("data/zz-" + number + ".txt", seeds);
    world.dir.Write("data/jg-" + number + ".txt", results);
    const auto seedFile = world.dir.path() / "data" / ("zz-" + number + ".txt");
    const auto resultFile = world.dir.path() / "data" / ("jg-" + number + ".txt");
    Backdate(seedFile);
    Backdate(resultFile);
    // Identities are taken after backdating and compared after the load, so a replaced or
    // rewritten file would show up there.
    const FileIdentity seedBefore = IdentityOf(seedFile), resultBefore = IdentityOf(resultFile);

    world.Run(c.load);

    EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), seeds);
    EXPECT_EQ(world.surface.Peek(Control::一级结果框), results);
    EXPECT_EQ(world.dir.Read("data/zz-" + number + ".txt"), seeds);
    EXPECT_EQ(world.dir.Read("data/jg-" + number + ".txt"), results);
    EXPECT_EQ(IdentityOf(seedFile), seedBefore) << "same file, untouched";
    EXPECT_EQ(IdentityOf(resultFile), resultBefore) << "same file, untouched";
    // A load still posts kSaved once, as a new category does, though no file was written.
    EXPECT_EQ(world.surface.StatusLog(), std::vector<Text>{kSaved});
    // Two names only: no temporary file from a save is left behind.
    EXPECT_EQ(DataNames(world).size(), 2u) << "no temporary file remains";
  }
}

TEST(CategoryFiles, AFileWithAStopByteShowsTheTextBeforeItAndKeepsTheRestUntilItsBoxIsSaved) {
  struct Case {
    const char* what;
    std::string bytes;
    Text shown;
  };
  // The text stops at the first zero or Ctrl-Z byte. In the third case the lead byte just before
  // the zero is dropped with it, so all three cases show k1 and a line break.
  const Case cases[] = {
      {"zero", "k1\r\n\0k2\r\n"s, "k1\r\n"},
      {"ctrl-z", "k1\r\n\x1Ak2\r\n"s, "k1\r\n"},
      {"lead byte before zero", "k1\r\n\xB0\0k2"s, "k1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StorageWorld world;
    world.dir.Write("data/zz-1.txt", c.bytes);
    world.dir.Write("data/jg-1.txt", c.bytes);
    world.Run(LoadCategoryTexts);
    EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), c.shown);
    EXPECT_EQ(world.surface.Peek(Control::一级结果框), c.shown);
    // The load leaves the bytes past the stop in the files.
    EXPECT_EQ(world.dir.Read("data/zz-1.txt"), c.bytes);
    EXPECT_EQ(world.dir.Read("data/jg-1.txt"), c.bytes);

    // The first save of each box writes only the box's text, so the bytes past the stop are gone
    // and each file becomes the shown text plus k3.
    world.surface.UserEdit(Control::关键词编辑框, c.shown + "k3");
    world.surface.AppendControlText(Control::一级结果框, "k3");
    EXPECT_EQ(world.dir.Read("data/zz-1.txt"), c.shown + "k3");
    EXPECT_EQ(world.dir.Read("data/jg-1.txt"), c.shown + "k3");
  }
}

TEST(CategoryFiles, ATextLoadsAndSavesWithOrWithoutItsFinalLineBreak) {
  // Three shapes: no final break, a final break, and nothing but two breaks. Each must come back
  // byte for byte.
  for (const std::string& bytes : {Gbk("甲\r\n乙"), Gbk("甲\r\n乙\r\n"), Gbk("\r\n\r\n")}) {
    SCOPED_TRACE(Utf8(bytes));
    StorageWorld world;
    world.dir.Write("data/zz-1.txt", bytes);
    world.Run(LoadCategoryTexts);
    // A change of the box that leaves its text as it was still saves it.
    world.surface.SetControlText(Control::关键词编辑框, world.surface.Peek(Control::关键词编辑框));
    EXPECT_EQ(world.dir.Read("data/zz-1.txt"), bytes);
  }
}

TEST(CategoryFiles, TypingRewritesTheFileAndOnlyTheSeedBoxReportsIt) {
  StorageWorld world;
  world.Run(LoadCategoryTexts);
  const std::size_t statusesAfterLoad = world.surface.StatusLog().size();

  world.surface.UserEdit(Control::关键词编辑框, Gbk("手机"));
  EXPECT_EQ(world.dir.Read("data/zz-1.txt"), Gbk("手机"));
  // One more status than after the load: each seed save posts one line.
  EXPECT_EQ(world.surface.StatusLog().size(), statusesAfterLoad + 1);
  EXPECT_EQ(world.LastStatus(), kSaved);

  world.surface.UserEdit(Control::一级结果框, Gbk("手机壳\r\n"));
  EXPECT_EQ(world.dir.Read("data/jg-1.txt"), Gbk("手机壳\r\n"));
  // The result save leaves the status count where the seed save put it.
  EXPECT_EQ(world.surface.StatusLog().size(), statusesAfterLoad + 1);

  world.surface.SetControlText(Control::一级结果框, "");
  EXPECT_EQ(world.dir.Read("data/jg-1.txt"), "") << "clearing the box empties its file at once";
  // An emptied box leaves an empty file in place, not a missing one.
  EXPECT_EQ(DataNames(world), (std::vector<std::string>{"jg-1.txt", "zz-1.txt"}));
}

// A file that is there but cannot be read loads as an empty box, which is not the file's list: no save
// of the box writes the file, the box and the status line say so, and a click on the current category
// loads the file once it can be read.
TEST(CategoryFiles, AFileThatCannotBeReadIsNeverWrittenFromItsBox) {
  // Status lines for a list that could not be read, and the mark its box carries.
  const Text seedUnread = Gbk("  当前状态： 种子关键词文件 读取失败，不会保存！再点一次当前分类即可重新读取！");
  const Text resultUnread = Gbk("  当前状态： 括展关键词文件 读取失败，不会保存！再点一次当前分类即可重新读取！");
  const Text unreadMark = Gbk(" 【未能读取！】");
  struct Case {
    const char* what;
    std::function<std::function<void()>(const std::filesystem::path& file)> makeUnreadable;  // answers the mend
    bool asOrdinaryUserOnly;
  };
  const Case cases[] = {
      {"read-only",
       [](const std::filesystem::path& file) -> std::function<void()> {
         // Mode 0444 still lets the file be read, yet this case expects the same unread outcome as
         // the others.
         chmod(file.c_str(), 0444);
         return [file] { chmod(file.c_str(), 0644); };
       },
       false},
      {"no read permission",
       [](const std::filesystem::path& file) -> std::function<void()> {
         // Write permission only; the superuser skips this case below.
         chmod(file.c_str(), 0200);
         return [file] { chmod(file.c_str(), 0644); };
       },
       true},
      {"held by another program longer than a read waits",
       [](const std::filesystem::path& file) -> std::function<void()> {
         // Shared ownership lets the mend function keep the lock held until it is called.
         auto lock = std::make_shared<ForeignLock>(file);
         EXPECT_TRUE(lock->Taken());
         return [lock] { lock->Release(); };
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The superuser reads a file whatever its permission bits, so the write-only case would not
    // fail for it.
    if (c.asOrdinaryUserOnly && geteuid() == 0) continue;  // the superuser reads it all the same
    StorageWorld world;
    world.dir.Write("data/zz-1.txt", "seeds\r\n");
    world.dir.Write("data/jg-1.txt", "results\r\n");
    const auto seedFile = world.dir.path() / "data" / "zz-1.txt";
    const auto resultFile = world.dir.path() / "data" / "jg-1.txt";
    const std::function<void()> mendSeeds = c.makeUnreadable(seedFile);
    const std::function<void()> mendResults = c.makeUnreadable(resultFile);

    world.Run(LoadCategoryTexts);
    EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), "");
    EXPECT_EQ(world.surface.Peek(Control::一级结果框), "");
    // One status per box, the seed box first.
    EXPECT_EQ(world.surface.StatusLog(), (std::vector<Text>{seedUnread, resultUnread}));
    EXPECT_EQ(world.surface.Mark(Control::关键词编辑框), unreadMark);
    EXPECT_EQ(world.surface.Mark(Control::一级结果框), unreadMark);
    EXPECT_TRUE(State().seedUnread);
    EXPECT_FALSE(State().seedUnsaved) << "closing has nothing to save again";

    // Nothing that happens to the boxes reaches the files, also once they could be written.
    mendSeeds();
    mendResults();
    EXPECT_EQ(world.dir.Read("data/zz-1.txt"), "seeds\r\n");
    EXPECT_EQ(world.dir.Read("data/jg-1.txt"), "results\r\n");
    const FileIdentity seedBefore = IdentityOf(seedFile), resultBefore = IdentityOf(resultFile);
    world.surface.UserEdit(Control::关键词编辑框, "typed");
    // Each refused save posts its box's unread status again.
    EXPECT_EQ(world.LastStatus(), seedUnread);
    world.surface.SetControlText(Control::一级结果框, "");
    world.surface.AppendControlText(Control::一级结果框, "appended\r\n");
    EXPECT_EQ(world.LastStatus(), resultUnread);
    EXPECT_EQ(IdentityOf(seedFile), seedBefore) << "same file, untouched";
    EXPECT_EQ(IdentityOf(resultFile), resultBefore) << "same file, untouched";
    EXPECT_EQ(DataNames(world), (std::vector<std::string>{"jg-1.txt", "zz-1.txt"}));

    // A click on the current category loads them now.
    world.Run([] { SelectCategory(1); });
    EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), "seeds\r\n");
    EXPECT_EQ(world.surface.Peek(Control::一级结果框), "results\r\n");
    EXPECT_EQ(world.surface.Mark(Control::关键词编辑框), "");
    EXPECT_EQ(world.surface.Mark(Control::一级结果框), "");
    EXPECT_EQ(world.LastStatus(), kSaved);
    // Saves work again after the reload: the append extends the result file, and the seed file
    // keeps its text.
    world.surface.AppendControlText(Control::一级结果框, "more\r\n");
    EXPECT_EQ(world.dir.Read("data/jg-1.txt"), "results\r\nmore\r\n");
    EXPECT_EQ(world.dir.Read("data/zz-1.txt"), "seeds\r\n");
  }
}

// A failed save stays visible: the box carries a mark until one of its saves succeeds, whatever the
// status line shows meanwhile.
TEST(CategoryFiles, ASaveThatRunsOutOfSpaceMarksTheBoxUntilASaveSucceeds) {
  const Text unsaved = Gbk(" 【未能保存！】");
  StorageWorld world;
  world.Run(LoadCategoryTexts);
  world.surface.AppendControlText(Control::一级结果框, "k1\r\n");
  world.surface.UserEdit(Control::关键词编辑框, "s1");
  {
    // Under an eight-byte limit, the result text of 20 bytes (4 for the k1 line plus 16 for the
    // new one) fails to save, and so does the 14-byte seed text.
    FileSizeLimit fullDisk(8);
    world.surface.AppendControlText(Control::一级结果框, "k2 is too long\r\n");
    EXPECT_EQ(world.LastStatus(), kResultSaveFailed);
    world.surface.UserEdit(Control::关键词编辑框, "s1 is too long");
    EXPECT_EQ(world.LastStatus(), kSeedSaveFailed);
    world.surface.SetControlText(Control::当前状态, "a progress line");
    EXPECT_EQ(world.surface.Mark(Control::一级结果框), unsaved);
    EXPECT_EQ(world.surface.Mark(Control::关键词编辑框), unsaved);
    EXPECT_TRUE(State().resultUnsaved);
  }
  // The files keep what the last successful saves wrote before the limit: k1 with its break, and
  // s1.
  EXPECT_EQ(world.dir.Read("data/jg-1.txt"), "k1\r\n");
  EXPECT_EQ(world.dir.Read("data/zz-1.txt"), "s1");
  EXPECT_EQ(DataNames(world), (std::vector<std::string>{"jg-1.txt", "zz-1.txt"}));

  world.surface.AppendControlText(Control::一级结果框, "k3\r\n");
  // Once the limit is gone, the next save writes the whole box, including the line whose save
  // failed.
  EXPECT_EQ(world.dir.Read("data/jg-1.txt"), "k1\r\nk2 is too long\r\nk3\r\n");
  EXPECT_EQ(world.surface.Mark(Control::一级结果框), "");
  EXPECT_FALSE(State().resultUnsaved);
  EXPECT_EQ(world.surface.Mark(Control::关键词编辑框), unsaved) << "until its own save succeeds";
}

TEST(CategoryFiles, WithoutTheDataDirectoryTheBoxesLoadEmptyAndEverySaveFails) {
  StorageWorld world(StorageWorld::DataDirectory::Missing);
  world.Run(LoadCategoryTexts);
  EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), "");
  EXPECT_EQ(world.surface.Peek(Control::一级结果框), "");
  // Unlike a normal load, the result box reports here: a failed save is posted for both boxes,
  // seed first.
  EXPECT_EQ(world.surface.StatusLog(), (std::vector<Text>{kSeedSaveFailed, kResultSaveFailed}));

  world.Run([] { SelectCategory(3); });
  world.surface.UserEdit(Control::关键词编辑框, "typed");
  EXPECT_EQ(world.LastStatus(), kSeedSaveFailed);
  world.surface.AppendControlText(Control::一级结果框, "appended");
  EXPECT_EQ(world.LastStatus(), kResultSaveFailed);
  EXPECT_TRUE(NamesIn(world.dir.path()).empty()) << "nothing is created, not even the directory";
}

TEST(CategoryFiles, AfterASwitchTheNextAppendGoesToTheNewCategorysFile) {
  StorageWorld world;
  world.Run([] { SelectCategory(2); });
  // A crawl worker appends batches while the user picks another category.
  std::thread worker([&] { world.surface.AppendControlText(Control::一级结果框, "k1\r\nk2\r\n"); });
  worker.join();
  world.Run([] { SelectCategory(5); });
  worker = std::thread([&] { world.surface.AppendControlText(Control::一级结果框, "k3\r\n"); });
  worker.join();

  // The append made before the switch stays in category 2's file. The switch loaded category 5
  // empty, so the box shows only k3.
  EXPECT_EQ(world.dir.Read("data/jg-2.txt"), "k1\r\nk2\r\n");
  EXPECT_EQ(world.dir.Read("data/jg-5.txt"), "k3\r\n");
  EXPECT_EQ(world.surface.Peek(Control::一级结果框), "k3\r\n");
}

TEST(CategoryFiles, PickingTheCurrentCategoryAgainReloadsBothBoxesFromTheirFiles) {
  StorageWorld world;
  world.dir.Write("data/zz-3.txt", "before");
  world.Run([] { SelectCategory(3); });
  // The file is changed from outside between the two picks.
  world.dir.Write("data/zz-3.txt", "changed by another program");
  world.Run([] { SelectCategory(3); });
  EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), "changed by another program");
  // The reload shows the new text and leaves the file as it found it.
  EXPECT_EQ(world.dir.Read("data/zz-3.txt"), "changed by another program");
}

}  // namespace

// A file whose lines end in LF or CR alone, as other programs write it, shows one keyword a line with
// CR LF; the load leaves the file as it is and marks nothing unsaved; the next save of the box, a
// keystroke or a crawl's append, writes the box with CR LF.
TEST(CategoryFiles, AFileWithLinesEndingInLfOrCrAloneShowsItsLinesAndTheNextSaveWritesCrLf) {
  struct Case {
    const char* what;
    std::string file;
    Text shown;
  };
  const Case cases[] = {
      {"LF alone", Gbk("连衣裙\n长裙\n\n雪纺\n"), Gbk("连衣裙\r\n长裙\r\n\r\n雪纺\r\n")},
      {"CR alone", Gbk("连衣裙\r长裙"), Gbk("连衣裙\r\n长裙")},
      {"LF alone and CR LF mixed", Gbk("连衣裙\r\n长裙\n雪纺"), Gbk("连衣裙\r\n长裙\r\n雪纺")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StorageWorld world;
    world.dir.Write("data/zz-1.txt", c.file);
    world.dir.Write("data/jg-1.txt", c.file);
    const auto seedFile = world.dir.path() / "data" / "zz-1.txt";
    const auto resultFile = world.dir.path() / "data" / "jg-1.txt";
    Backdate(seedFile);
    Backdate(resultFile);
    const FileIdentity seedBefore = IdentityOf(seedFile), resultBefore = IdentityOf(resultFile);
    world.Run(LoadCategoryTexts);
    EXPECT_EQ(world.surface.Peek(Control::关键词编辑框), c.shown);
    EXPECT_EQ(world.surface.Peek(Control::一级结果框), c.shown);
    EXPECT_EQ(IdentityOf(seedFile), seedBefore) << "the load rewrites no file";
    EXPECT_EQ(IdentityOf(resultFile), resultBefore) << "the load rewrites no file";
    // Turning the line breaks into CR LF on load does not count as a change to save.
    EXPECT_FALSE(State().seedUnsaved);
    EXPECT_FALSE(State().resultUnsaved);
    EXPECT_EQ(world.surface.StatusLog(), std::vector<Text>{kSaved});

    world.surface.UserEdit(Control::关键词编辑框, c.shown + "k");
    // A keystroke writes the whole box, so the file now has CR LF throughout.
    EXPECT_EQ(world.dir.Read("data/zz-1.txt"), c.shown + "k");
    // The append path adds to what the file holds only when that is the box's beginning: here it is not.
    world.surface.AppendControlText(Control::一级结果框, Gbk("新词\r\n"));
    // When the box has no final break, as in the CR alone case, the new word lands on the same
    // line as the last keyword, in the file as in the box.
    EXPECT_EQ(world.dir.Read("data/jg-1.txt"), c.shown + Gbk("新词\r\n"));
    world.surface.AppendControlText(Control::一级结果框, Gbk("又一个\r\n"));
    // The file now equals the start of the box, so this append extends it.
    EXPECT_EQ(world.dir.Read("data/jg-1.txt"), c.shown + Gbk("新词\r\n又一个\r\n"));
  }
}
