// The terminal's surface keeps the rules that the logic relies on (seam/surface.h): every set or append
// of an edit box raises its text-changed event once before the call returns; a worker's calls are
// carried out on the thread of the event loop, in the worker's order, while the worker waits; once
// closed, a waiting worker is released and later calls do nothing. A message is answered as its Esc
// would answer it, and marks are told only to whoever asked for them.

#include "cli/terminal_surface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Qt Core wants its application object before the first event loop.
QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "terminal_surface_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* application = new QCoreApplication(argc, argv);
  return *application;
}

// Runs the event loop until `done` holds or 10 s have passed.
void RunLoopUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(5);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(TerminalSurface, EverySetAndAppendOfABoxRaisesTextChangedOnceBeforeReturning) {
  Application();
  std::vector<std::pair<Control, Text>> seen;
  TerminalSurface* surface = nullptr;
  TerminalSurface terminal(
      [&](Control control, UiEvent event) {
        ASSERT_EQ(event, UiEvent::TextChanged);
        seen.emplace_back(control, surface->GetControlText(control));
      },
      {});
  surface = &terminal;
  terminal.SetControlText(Control::一级结果框, "a");
  terminal.SetControlText(Control::一级结果框, "a");
  terminal.AppendControlText(Control::一级结果框, "\r\nb");
  terminal.AppendControlText(Control::一级结果框, "");
  terminal.SetControlText(Control::关键词编辑框, "s");
  // Neither a status line nor a combo box's field raises anything.
  terminal.SetControlText(Control::当前状态, "x");
  terminal.AppendControlText(Control::当前状态, "y");
  terminal.SetControlText(Control::层次组合框, "2");
  EXPECT_EQ(seen, (std::vector<std::pair<Control, Text>>{{Control::一级结果框, "a"},
                                                         {Control::一级结果框, "a"},
                                                         {Control::一级结果框, "a\r\nb"},
                                                         {Control::一级结果框, "a\r\nb"},
                                                         {Control::关键词编辑框, "s"}}));
  EXPECT_EQ(terminal.Status(), "xy");
  EXPECT_EQ(terminal.GetControlText(Control::层次组合框), "2");
}

TEST(TerminalSurface, AWorkersCallsRunOnTheLoopsThreadInItsOrderWhileItWaits) {
  Application();
  std::vector<std::thread::id> handlerThreads;
  TerminalSurface terminal([&](Control, UiEvent) { handlerThreads.push_back(std::this_thread::get_id()); },
                           {});
  std::vector<Text> readBack;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    for (const char* batch : {"1\r\n", "2\r\n", "3\r\n"}) {
      terminal.AppendControlText(Control::一级结果框, batch);
      // The handler has run on the loop's thread before the append returned.
      readBack.push_back(terminal.GetControlText(Control::一级结果框));
    }
    terminal.RunAsOneStep([&] { terminal.SetControlText(Control::一级结果框, "one step"); });
    done = true;
  });
  RunLoopUntil([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(readBack, (std::vector<Text>{"1\r\n", "1\r\n2\r\n", "1\r\n2\r\n3\r\n"}));
  EXPECT_EQ(terminal.GetControlText(Control::一级结果框), "one step");
  ASSERT_EQ(handlerThreads.size(), 4u);
  for (auto id : handlerThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(TerminalSurface, ClosingReleasesAWaitingWorkerAndLaterCallsDoNothing) {
  Application();
  int events = 0;
  TerminalSurface terminal([&](Control, UiEvent) { ++events; }, {});
  terminal.SetControlText(Control::一级结果框, "kept");
  std::atomic<bool> released = false;
  Text got = "unset";
  std::thread worker([&] {
    // No event loop runs: the call waits until the surface is closed.
    got = terminal.GetControlText(Control::一级结果框);
    terminal.AppendControlText(Control::一级结果框, "lost");
    released = true;
  });
  // Mostly the worker waits by now; one that comes later finds the surface closed: the same outcome.
  std::this_thread::sleep_for(50ms);
  terminal.Close();
  worker.join();
  EXPECT_TRUE(released);
  EXPECT_EQ(got, "");
  EXPECT_EQ(terminal.GetControlText(Control::一级结果框), "kept");
  EXPECT_EQ(events, 1);
}

TEST(TerminalSurface, AnswersAMessageAsItsEscAndTellsMarksOnlyOnceAsked) {
  Application();
  std::vector<std::pair<Text, Text>> messages;
  std::vector<std::pair<Control, Text>> marks;
  TerminalSurface terminal({},
                           [&](const Text& text, const Text& title) { messages.emplace_back(text, title); });
  EXPECT_EQ(terminal.ShowMessage("done", kButtonsOk, "title"), kAnswerOk);
  EXPECT_EQ(terminal.ShowMessage("close?", kButtonsYesNo, "q"), kAnswerNo);
  EXPECT_EQ(terminal.ShowMessage("save?", kButtonsYesNoCancel, "q"), kAnswerCancel);
  EXPECT_EQ(messages,
            (std::vector<std::pair<Text, Text>>{{"done", "title"}, {"close?", "q"}, {"save?", "q"}}));
  terminal.MarkControl(Control::一级结果框, "before");
  terminal.ShowMarksWith([&](Control box, const Text& mark) { marks.emplace_back(box, mark); });
  terminal.MarkControl(Control::一级结果框, "mark");
  terminal.MarkControl(Control::一级结果框, "");
  EXPECT_EQ(marks, (std::vector<std::pair<Control, Text>>{{Control::一级结果框, "mark"},
                                                          {Control::一级结果框, ""}}));
  EXPECT_FALSE(terminal.CopyToClipboard("x"));
}

}  // namespace
