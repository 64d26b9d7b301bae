/*
 * Builds the real main window on a prepared start-up directory with its surface installed, and
 * watches for message boxes by polling the top-level widgets every 10 ms, since an open box may
 * block its caller. QtWindowWorld owns the surface and the window; MessageWatcher records each box
 * once and then answers it or leaves it open.
 */
#include "tests/qt/window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "tests/support/start_up_directory.h"
#include "ui/event_table.h"
#include "ui/main_window_handlers.h"

QtWindowWorld::QtWindowWorld(QtSurface::EventSink sink) {
  PrepareStartUpDirectory(dir);
  // An empty sink falls back to the event table's DispatchEvent, so every event still reaches the
  // handlers.
  surface = std::make_unique<QtSurface>(sink ? std::move(sink) : QtSurface::EventSink(DispatchEvent));
  InstallSurface(surface.get());
  window = std::make_unique<MainWindow>(*surface);
  InitialiseMainWindow();
  window->ShowCentred();
  if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the main window was not exposed");
}

QtWindowWorld::~QtWindowWorld() {
  window.reset();
}

QString QtWindowWorld::Status() const {
  return Find<QLineEdit>("当前状态")->text();
}

MessageWatcher::MessageWatcher(Answer answer, QMessageBox::StandardButton button)
    : answer_(answer), button_(button) {
  connect(&timer_, &QTimer::timeout, this, &MessageWatcher::Look);
  timer_.start(10);
}

// Only a box this watcher has already recorded counts, and only while it is still a visible
// top-level widget.
QMessageBox* MessageWatcher::openBox() const {
  for (QMessageBox* box : handled_) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget == box && box->isVisible()) return box;
    }
  }
  return nullptr;
}

void MessageWatcher::Look() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || !box->isVisible()) continue;
    // handled_ keeps a box from being recorded or clicked twice across polls; with LeaveOpen the
    // box is recorded and nothing more.
    if (std::find(handled_.begin(), handled_.end(), box) != handled_.end()) continue;
    handled_.push_back(box);
    seen_.push_back({box->windowTitle(), box->text(), QApplication::activeModalWidget() == box});
    if (answer_ == Answer::Button) {
      // A box without the button asked for is answered with its first one.
      QAbstractButton* button = box->button(button_);
      (button != nullptr ? button : box->buttons().first())->click();
    }
    if (answer_ == Answer::CaptionBar) box->close();
  }
}

void WhenConfigurationWindowShows(std::function<void(QWidget& window)> act) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->windowTitle() == QString::fromUtf8("软件配置界面")) {
        // Stopping the timer before act runs means act runs once, even if the window stays visible
        // afterwards.
        poll->stop();
        poll->deleteLater();
        act(*widget);
        return;
      }
    }
  });
  poll->start(10);
}
