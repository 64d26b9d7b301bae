// A closed surface at exit: a worker waiting in a call is released undone, and later calls change
// nothing, so the boxes, and through them the files, keep what they held.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tests/support/memory_surface.h"
#include "seam/surface.h"
#include "seam/workers.h"

namespace {

using namespace std::chrono_literals;

TEST(CloseSurface, ReleasesWaitingWorkersAndRefusesLaterCalls) {
  std::atomic<int> resultChanges = 0;
  MemorySurface surface([&](Control control, UiEvent event) {
    if (control == Control::一级结果框 && event == UiEvent::TextChanged) ++resultChanges;
  });
  InstallSurface(&surface);
  surface.HoldMessages(true);
  surface.UserEdit(Control::关键词编辑框, "seeds");

  // One worker waits on its message box, one waits behind a user-interface thread that is busy.
  std::atomic<int> answer = -1;
  ASSERT_TRUE(StartWorker([&] { answer = ShowMessage("m", kButtonsYesNoCancel, "t"); }));
  ASSERT_TRUE(surface.WaitForMessages(1, 10s));
  std::promise<void> busy;
  std::promise<void> goOn;
  std::thread handler([&] {
    surface.Run([&] {
      busy.set_value();
      goOn.get_future().wait();
    });
  });
  busy.get_future().wait();
  Text read = "not read";
  ASSERT_TRUE(StartWorker([&] {
    read = GetControlText(Control::关键词编辑框);
    AppendControlText(Control::一级结果框, "late\r\n");
  }));
  // Time for the reader to queue its call; had it not, the closed surface would refuse it all the same.
  std::this_thread::sleep_for(50ms);

  CloseSurface();
  EXPECT_TRUE(WaitForWorkers(10s));
  goOn.set_value();
  handler.join();
  EXPECT_EQ(answer, kAnswerCancel);
  EXPECT_EQ(read, "");
  EXPECT_EQ(resultChanges, 0);
}

}  // namespace
