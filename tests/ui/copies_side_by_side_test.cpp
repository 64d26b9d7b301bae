// Copies side by side, as the window sees them: a copy starts on the lowest category that no other copy
// shows, and a click on a category that another copy shows loads nothing and writes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "seam/app_state.h"
#include "storage/category_claims.h"
#include "tests/support/child_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gbk.h"
#include "tests/support/memory_surface.h"
#include "tests/support/start_up_directory.h"
#include "tests/support/temp_dir.h"
#include "ui/event_table.h"
#include "ui/main_window_handlers.h"

namespace {

// Other running copies on the categories given, until the test ends.
class OtherCopies {
 public:
  explicit OtherCopies(std::initializer_list<int> categories) {
    for (int category : categories) {
      copies_.push_back(std::make_unique<ChildProcess>([category](ChildProcess& self) {
        if (!ClaimCategory(category)) _exit(1);
        self.Signal();
        self.Await(std::chrono::seconds(60));
      }));
      EXPECT_TRUE(copies_.back()->Await()) << "category " << category << " was not claimed";
    }
  }

 private:
  std::vector<std::unique_ptr<ChildProcess>> copies_;
};

// A start-up directory with the files of categories 1 and 3, and this copy started in it as the
// program starts: its claim first, then the window filled in. Other copies are forked before the
// windows' thread starts.
class SecondCopy : public ::testing::Test {
 protected:
  SecondCopy() { PrepareStartUpDirectory(dir); }
  ~SecondCopy() override { InstallSurface(nullptr); }

  void Start() {
    ASSERT_NE(ClaimFirstFreeCategory(), 0);
    surface = std::make_unique<MemorySurface>(DispatchEvent);
    InstallSurface(surface.get());
    surface->Run(InitialiseMainWindow);
  }

  // The data directory's names with their sizes and modification times.
  std::vector<std::string> DataState() const {
    std::vector<std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "data")) {
      state.push_back(entry.path().filename().string() + " " + std::to_string(entry.file_size()) + " " +
                      std::to_string(entry.last_write_time().time_since_epoch().count()));
    }
    std::sort(state.begin(), state.end());
    return state;
  }

  TempDir dir;
  ScopedCurrentDirectory current{dir.path()};
  std::unique_ptr<MemorySurface> surface;
};

TEST_F(SecondCopy, StartsOnTheLowestCategoryThatNoOtherCopyShows) {
  OtherCopies others{1, 2};
  Start();
  EXPECT_EQ(surface->Checked(), Control::分类3);
  EXPECT_EQ(surface->Peek(Control::关键词编辑框), Gbk("第三类种子\r\n"));
  EXPECT_EQ(surface->Peek(Control::一级结果框), Gbk("第三类结果\r\n"));
  EXPECT_EQ(State().resultFilePath, "data\\jg-3.txt");
  EXPECT_EQ(surface->StatusLog().back(), Gbk("  当前状态： 更新并保存了 种子关键词！"));
  EXPECT_TRUE(surface->Messages().empty());
}

TEST_F(SecondCopy, AClickOnACategoryThatAnotherCopyShowsLoadsAndWritesNothing) {
  OtherCopies others{1};
  Start();
  ASSERT_EQ(surface->Checked(), Control::分类2);
  surface->UserEdit(Control::关键词编辑框, "mine");
  const std::vector<std::string> before = DataState();

  surface->Raise(Control::分类1, UiEvent::Clicked);
  ASSERT_EQ(surface->Messages().size(), 1u);
  EXPECT_EQ(surface->Messages()[0].title, Gbk("分类正在使用中！"));
  EXPECT_EQ(surface->Messages()[0].text,
            Gbk("这个分类已经在另一个打开的本工具窗口中使用！\r\n\r\n"
                "两个窗口同时使用同一个分类会互相覆盖关键词，请到那个窗口中操作，或者选择别的分类。"));
  EXPECT_EQ(surface->Messages()[0].buttonSet, kButtonsOk);
  EXPECT_EQ(surface->Checked(), Control::分类2) << "the current category's button is selected again";
  EXPECT_EQ(surface->Peek(Control::关键词编辑框), "mine");
  EXPECT_EQ(State().seedFilePath, "data\\zz-2.txt");
  EXPECT_EQ(DataState(), before);

  // A category that no copy shows loads as ever.
  surface->Raise(Control::分类3, UiEvent::Clicked);
  EXPECT_EQ(surface->Peek(Control::关键词编辑框), Gbk("第三类种子\r\n"));
  EXPECT_EQ(surface->Messages().size(), 1u);
}

// A box that could not be saved makes a switch ask first, as ever; No keeps the category without a
// look at the other copies.
TEST_F(SecondCopy, AnUnsavedBoxAsksBeforeTheClaimIsLookedAt) {
  OtherCopies others{1};
  Start();
  {
    FileSizeLimit fullDisk(4);
    surface->UserEdit(Control::一级结果框, "more than four bytes");
    surface->Raise(Control::分类1, UiEvent::Clicked);
  }
  ASSERT_EQ(surface->Messages().size(), 1u);
  EXPECT_EQ(surface->Messages()[0].title, Gbk("关键词没有保存！"));
  EXPECT_EQ(surface->Checked(), Control::分类2);
}

}  // namespace
