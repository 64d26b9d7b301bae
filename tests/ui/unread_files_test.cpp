// A list that could not be read at start-up is never lost: another program holds the result file or the
// seed file while the program starts, the load gives up and the box stays empty and marked; once the
// file is free again, neither closing, nor an edit of that box, nor a category switch writes the empty
// box over it, and closing asks nothing about it. A switch back loads it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/foreign_lock.h"
#include "tests/support/gbk.h"
#include "tests/support/memory_surface.h"
#include "tests/support/start_up_directory.h"
#include "tests/support/temp_dir.h"
#include "ui/event_table.h"
#include "ui/main_window_handlers.h"

namespace {

// 10,000 bytes of keyword lines.
std::string TenThousandBytes() {
  std::string text;
  for (int line = 0; text.size() < 10000; ++line) text += Gbk("关键词") + std::to_string(line) + "\r\n";
  text.resize(10000);
  return text;
}

enum class Action { Escape, Edit, CategorySwitch };

TEST(UnreadFiles, AFileHeldWhileTheProgramStartsKeepsItsBytes) {
  struct File {
    const char* name;
    Control box;
  };
  const File files[] = {{"jg-1.txt", Control::一级结果框}, {"zz-1.txt", Control::关键词编辑框}};
  const std::pair<Action, const char*> actions[] = {
      {Action::Escape, "Esc"}, {Action::Edit, "an edit"}, {Action::CategorySwitch, "a category switch"}};
  const std::string list = TenThousandBytes();
  for (const File& file : files) {
    for (const auto& [action, actionName] : actions) {
      SCOPED_TRACE(std::string(file.name) + ", " + actionName);
      TempDir dir;
      PrepareStartUpDirectory(dir);
      dir.Write(std::string("data/") + file.name, list);
      ScopedCurrentDirectory current(dir.path());
      // Taken before the windows' thread starts: the holder is a forked process.
      auto lock = std::make_unique<ForeignLock>(dir.path() / "data" / file.name);
      ASSERT_TRUE(lock->Taken());
      MemorySurface surface(DispatchEvent);
      InstallSurface(&surface);
      surface.Run(InitialiseMainWindow);
      EXPECT_EQ(surface.Peek(file.box), "");
      EXPECT_EQ(surface.Mark(file.box), Gbk(" 【未能读取！】"));
      lock->Release();

      switch (action) {
        case Action::Escape: {
          bool closes = false;
          surface.Run([&] { closes = ConfirmCloseMainWindow(); });
          EXPECT_TRUE(closes);
          EXPECT_TRUE(surface.Messages().empty()) << "closing asks nothing about a box that was never loaded";
          break;
        }
        case Action::Edit:
          surface.UserEdit(file.box, "typed");
          break;
        case Action::CategorySwitch:
          surface.Raise(Control::分类2, UiEvent::Clicked);
          EXPECT_TRUE(surface.Messages().empty());
          EXPECT_EQ(surface.Checked(), std::nullopt) << "nothing selected the former button again";
          break;
      }
      EXPECT_EQ(dir.Read(std::string("data/") + file.name), list);

      // The next load of the category shows the list.
      surface.Raise(Control::分类1, UiEvent::Clicked);
      EXPECT_EQ(surface.Peek(file.box), list);
      EXPECT_EQ(surface.Mark(file.box), "");
      EXPECT_EQ(dir.Read(std::string("data/") + file.name), list);
      surface.Run([] { ConfirmCloseMainWindow(); });
      InstallSurface(nullptr);
    }
  }
}

}  // namespace
