// A write of the configuration that fails is reported as the boxes report theirs, never as a success: a
// depth or delay choice says that it was not saved and keeps the configuration that the file holds; the
// configuration window marks its box until a save succeeds and, when it closes, says that the file does
// not hold the box. A file that could not be read is never written, neither by a choice nor from the
// window's box.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "seam/app_state.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/gbk.h"
#include "tests/ui/window_world.h"
#include "ui/configuration_window_handlers.h"
#include "ui/event_table.h"

namespace {

// What keeps the configuration from being written while it lives: a full disk (the file is read, the
// write fails), or a file that cannot be read at all.
using Fault = std::function<std::shared_ptr<void>(const std::filesystem::path& file)>;

std::shared_ptr<void> FullDisk(const std::filesystem::path&) {
  return std::make_shared<FileSizeLimit>(64);
}

std::shared_ptr<void> ReadOnly(const std::filesystem::path& file) {
  chmod(file.c_str(), 0444);
  return std::shared_ptr<void>(nullptr, [file](void*) { chmod(file.c_str(), 0644); });
}

std::shared_ptr<void> HeldByAnotherProgram(const std::filesystem::path& file) {
  auto lock = std::make_shared<ForeignLock>(file);
  EXPECT_TRUE(lock->Taken());
  return lock;
}

const char* const kUnsavedMark = " 【未能保存！】";
const char* const kUnreadMark = " 【未能读取！】";

struct Case {
  const char* what;
  Fault fault;
  // For the window: whether the fault is mended between the user's first and second edit.
  bool mendedBeforeSecondEdit;
  const char* windowStatus;
  const char* windowMark;
  const char* closingTitle;
};

const Case kCases[] = {
    {"a full disk", FullDisk, false, "  当前状态： 配制文件 保存失败！", kUnsavedMark, "配制文件没有保存！"},
    {"a full disk with room again", FullDisk, true, "  当前状态： 配制文件 保存失败！", kUnsavedMark,
     "配制文件保存成功！"},
    {"a read-only file", ReadOnly, false, "  当前状态： 配制文件 读取失败，不会保存！", kUnreadMark,
     "配制文件没有读取成功！"},
    {"a file held by another program", HeldByAnotherProgram, false, "  当前状态： 配制文件 读取失败，不会保存！",
     kUnreadMark, "配制文件没有读取成功！"},
    {"a read-only file made writable", ReadOnly, true, "  当前状态： 配制文件 读取失败，不会保存！", kUnreadMark,
     "配制文件没有读取成功！"},
};

std::filesystem::path ConfigurationFile(const WindowWorld& world) {
  return world.dir.path() / "data" / "vantor.txt";
}

TEST(ConfigurationFailures, AChoiceThatIsNotSavedSaysSoAndKeepsTheConfigurationOfTheFile) {
  struct Choice {
    Control list;
    const char* entry;
    const char* status;
  };
  const Choice choices[] = {
      {Control::层次组合框, "12", "  当前状态： 种子关键词括展深度 保存失败！"},
      {Control::延时组合框, "3000", "  当前状态： 和淘宝官方系统链接的延时处理时间 保存失败！"},
  };
  for (const Case& c : kCases) {
    for (const Choice& choice : choices) {
      SCOPED_TRACE(std::string(c.what) + ", " + choice.entry);
      WindowWorld world;  // depth 2, delay 0
      {
        const std::shared_ptr<void> fault = c.fault(ConfigurationFile(world));
        world.surface.ChooseListEntry(choice.list, choice.entry);
      }
      EXPECT_EQ(world.LastStatus(), Gbk(choice.status));
      EXPECT_EQ(world.dir.Read("data/vantor.txt"), ConfigurationBytes());
      EXPECT_EQ(State().depthText.Get(), "2");
      EXPECT_EQ(State().delayText.Get(), "0");
      EXPECT_EQ(world.surface.Peek(Control::层次组合框), "2") << "the list shows what the crawl uses";
      EXPECT_EQ(world.surface.Peek(Control::延时组合框), "0");
      EXPECT_EQ(world.surface.Peek(Control::分类20), Gbk("类别20")) << "the captions stay";
    }
  }
}

// The configuration window as the event table opens it: the user edits twice, then closes it.
TEST(ConfigurationFailures, TheWindowMarksItsBoxUntilASaveSucceedsAndSaysSoWhenItCloses) {
  std::string edited = ConfigurationBytes();
  edited.replace(edited.find(Gbk("类别3")), Gbk("类别3").size(), Gbk("鞋子"));
  std::string editedAgain = edited;
  editedAgain.replace(editedAgain.find(Gbk("鞋子")), Gbk("鞋子").size(), Gbk("袜子"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WindowWorld world;
    std::shared_ptr<void> fault = c.fault(ConfigurationFile(world));
    Text markWhileOpen;
    Text statusWhileOpen;
    Text markAfterSecondEdit;
    SetConfigurationWindowOpener([&] {
      LoadConfigurationText();
      world.surface.UserEdit(Control::配制编辑框, edited);
      markWhileOpen = world.surface.Mark(Control::配制编辑框);
      statusWhileOpen = world.LastStatus();
      if (c.mendedBeforeSecondEdit) fault.reset();
      world.surface.UserEdit(Control::配制编辑框, editedAgain);
      markAfterSecondEdit = world.surface.Mark(Control::配制编辑框);
      CheckConfigurationLines();
    });
    world.Raise(Control::软件配置, UiEvent::LeftButtonPressed);
    SetConfigurationWindowOpener({});
    fault.reset();

    EXPECT_EQ(markWhileOpen, Gbk(c.windowMark));
    EXPECT_EQ(statusWhileOpen, Gbk(c.windowStatus));
    const bool savedInTheEnd = c.mendedBeforeSecondEdit && c.windowMark == kUnsavedMark;
    EXPECT_EQ(markAfterSecondEdit, savedInTheEnd ? "" : Gbk(c.windowMark)) << "until a save succeeds";
    ASSERT_EQ(world.surface.Messages().size(), 1u);
    EXPECT_EQ(world.surface.Messages()[0].title, Gbk(c.closingTitle));
    EXPECT_EQ(world.dir.Read("data/vantor.txt"), savedInTheEnd ? editedAgain : ConfigurationBytes());
  }
}

// Closing the window tries once more, as closing the main window does.
TEST(ConfigurationFailures, ClosingTheWindowSavesOnceMore) {
  WindowWorld world;
  std::string edited = ConfigurationBytes();
  edited[0] = '9';
  std::optional<FileSizeLimit> fullDisk;
  SetConfigurationWindowOpener([&] {
    LoadConfigurationText();
    fullDisk.emplace(64);
    world.surface.UserEdit(Control::配制编辑框, edited);
    fullDisk.reset();
    CheckConfigurationLines();
  });
  world.Raise(Control::软件配置, UiEvent::LeftButtonPressed);
  SetConfigurationWindowOpener({});
  ASSERT_EQ(world.surface.Messages().size(), 1u);
  EXPECT_EQ(world.surface.Messages()[0].title, Gbk("配制文件保存成功！"));
  EXPECT_EQ(world.dir.Read("data/vantor.txt"), edited);
  EXPECT_EQ(world.surface.Mark(Control::配制编辑框), "");
}

}  // namespace
