// Results that a full disk keeps out of the result file are never lost silently: the box carries a
// mark, the crawl's completion says so, and a category switch and closing ask; once there is room again,
// closing saves and asks nothing.

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "crawl/level_crawl.h"
#include "seam/app_state.h"
#include "storage/file_access.h"
#include "tests/support/gbk.h"
#include "tests/support/memory_surface.h"
#include "tests/support/temp_dir.h"
#include "tests/support/start_up_directory.h"
#include "text/line_list.h"
#include "ui/event_table.h"
#include "ui/main_window_handlers.h"

namespace {

using namespace std::chrono_literals;

// A small file system of its own at `directory` while it lives: a disk that fills up.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& directory) : directory_(directory) {
    mounted_ = mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=96k") == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

  // Fills what room is left with the file `name`.
  void Fill(const std::string& name) const {
    std::ofstream filler(directory_ / name, std::ios::binary);
    const std::string block(1024, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
  }

 private:
  std::filesystem::path directory_;
  bool mounted_ = false;
  std::string error_;
};

// A results page whose block links fifty keywords made from the searched one.
Text PageOfFifty(const Text& url) {
  const Text keyword = url.substr(url.rfind('=') + 1);
  Text links;
  for (int i = 0; i < 50; ++i) links += "<a X_>" + keyword + " related " + std::to_string(i) + "</a>";
  return Gbk("<p>相关搜索") + links + "</div></div>";
}

TEST(UnsavedResults, AFullDiskIsToldAtTheCrawlsEndAndOnClosing) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "data");
  SmallDisk disk(dir.path() / "data");
  if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs could not be mounted (" << disk.error() << "); run as root";
  PrepareStartUpDirectory(dir);
  ScopedCurrentDirectory current(dir.path());
  MemorySurface surface(DispatchEvent);
  InstallSurface(&surface);
  surface.Run(InitialiseMainWindow);
  surface.UserEdit(Control::关键词编辑框, "s1\r\ns2\r\ns3\r\ns4\r\ns5\r\ns6\r\ns7\r\ns8");
  surface.Run([] { State().depthText.Set("1"); });
  disk.Fill("filler");
  SetSleeper([](int) {});
  SetPageFetcher(PageOfFifty);

  surface.Raise(Control::开始抓取, UiEvent::Clicked);
  ASSERT_TRUE(surface.WaitForMessages(1, 20s));
  SetPageFetcher({});
  SetSleeper({});

  const Text box = surface.Peek(Control::一级结果框);
  EXPECT_EQ(SplitText(box, kLineBreak).size(), 400u);
  EXPECT_NE(dir.Read("data/jg-1.txt"), box) << "the disk was not full";
  EXPECT_EQ(surface.Mark(Control::一级结果框), Gbk(" 【未能保存！】"));
  EXPECT_EQ(surface.StatusLog().back(),
            Gbk("  ================= 抓取 工作 完成 ===================== 但是有抓取结果没能保存到文件！"));
  const MemorySurface::Message done = surface.Messages().back();
  EXPECT_EQ(done.title, Gbk("当前抓取工作完成"));
  EXPECT_NE(done.text.find(Gbk("有抓取结果没能保存到文件中")), Text::npos);

  // A category click tries once more, fails and asks; the in-memory user answers No: the category and
  // its boxes stay, and its button is selected again.
  surface.Raise(CategoryButton(2), UiEvent::Clicked);
  ASSERT_EQ(surface.Messages().size(), 2u);
  EXPECT_EQ(surface.Messages().back().title, Gbk("关键词没有保存！"));
  EXPECT_EQ(surface.Peek(Control::一级结果框), box);
  EXPECT_EQ(surface.Checked(), CategoryButton(1));

  // Closing tries once more, fails and asks; the in-memory user answers No, the window stays.
  bool closes = true;
  surface.Run([&] { closes = ConfirmCloseMainWindow(); });
  EXPECT_FALSE(closes);
  ASSERT_EQ(surface.Messages().size(), 3u);
  EXPECT_EQ(surface.Messages().back().title, Gbk("关键词没有保存！"));
  EXPECT_EQ(surface.Messages().back().buttonSet, kButtonsYesNo);

  // With room again, closing saves and asks nothing.
  std::filesystem::remove(dir.path() / "data" / "filler");
  surface.Run([&] { closes = ConfirmCloseMainWindow(); });
  EXPECT_TRUE(closes);
  EXPECT_EQ(surface.Messages().size(), 3u);
  EXPECT_EQ(dir.Read("data/jg-1.txt"), box);
  EXPECT_EQ(surface.Mark(Control::一级结果框), "");
  surface.Run(CloseAllFiles);
}

TEST(UnsavedResults, ClosingIsImmediateWhenEveryFileHoldsItsBox) {
  TempDir dir;
  PrepareStartUpDirectory(dir);
  ScopedCurrentDirectory current(dir.path());
  MemorySurface surface(DispatchEvent);
  InstallSurface(&surface);
  surface.Run(InitialiseMainWindow);
  surface.UserEdit(Control::一级结果框, "k\r\n");
  bool closes = false;
  surface.Run([&] { closes = ConfirmCloseMainWindow(); });
  EXPECT_TRUE(closes);
  EXPECT_TRUE(surface.Messages().empty());
}

}  // namespace
