// The program's entry: without arguments the window (the surface of the real windows, the main window
// filled in before it is shown, the event loop, and an exit that no running worker can hold up); with a
// command the terminal, which needs no display.

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/terminal_main.h"
#include "seam/app_state.h"
#include "storage/category_claims.h"
#include "ui/event_table.h"
#include "ui/main_window_handlers.h"
#include "qt/main_window.h"
#include "qt/qt_surface.h"
#include "qt/running_copies.h"
#include "seam/workers.h"

namespace {

// How long the exit waits for running workers once they have been asked to stop. A sleeping or waiting
// worker ends at once; one in the middle of a fetch or of a long computation is not waited for.
constexpr auto kWorkerPatience = std::chrono::milliseconds(250);

// Runs the windows until the main window closes; true when every worker has ended by then.
bool RunWindows(QApplication& application) {
  QtSurface surface(DispatchEvent);
  InstallSurface(&surface);
  MainWindow window(surface);
  std::optional<FrontRequests> laterStarts;
  if (AnswersLaterStarts()) laterStarts.emplace(QString::fromStdString(DataDirectoryKey()), window);
  InitialiseMainWindow();
  window.ShowCentred();
  application.exec();
  // From here no worker reaches the windows: one waiting in a call is released, later calls do nothing,
  // so the result file keeps the last save that completed.
  CloseSurface();
  return StopWorkers(kWorkerPatience);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before any QApplication: a command must run where no display is.
  if (argc > 1) return RunTerminal(argc, argv);
  bool workersEnded = false;
  {
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName("org.ornivex.Ornivex");
    // The main window ends the program when it closes, even while a worker's message box is open.
    QApplication::setQuitOnLastWindowClosed(false);
    // Copies run side by side, each on a category that no other shows. When running copies show all
    // twenty, this one says so, brings one of them to the front and leaves without touching a file.
    if (ClaimFirstFreeCategory() == 0) {
      QtSurface surface(DispatchEvent);
      InstallSurface(&surface);
      ReportEveryCategoryClaimed();
      AskRunningCopyToFront(QString::fromStdString(DataDirectoryKey()));
      CloseSurface();
      return 0;
    }
    workersEnded = RunWindows(application);
    // Destroying the application hands the clipboard over to the desktop's clipboard manager, so that
    // a list copied before closing can still be pasted.
  }
  ReleaseState();
  if (workersEnded) return 0;
  // A worker still in a fetch must not meet the process's own tear-down: it ends with the process.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}
