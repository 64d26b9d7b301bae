#include "qt/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include "ui/configuration_window_handlers.h"
#include "ui/event_table.h"
#include "ui/main_window_handlers.h"
#include "qt/configuration_window.h"
#include "qt/window_builder.h"
#include "ui/window_layout.h"

MainWindow::MainWindow(QtSurface& surface) : QWidget(nullptr, Qt::Window), surface_(surface) {
  ApplyWindowFrame(*this, MainWindowSpec());
  BuildControls(*this, MainWindowSpec());
  events_ = new ControlEvents(*this, surface_);
  SetConfigurationWindowOpener([this] { OpenConfigurationWindow(); });
}

MainWindow::~MainWindow() {
  SetConfigurationWindowOpener({});
}

void MainWindow::ShowCentred() {
  CentreOnScreen(*this);
  show();
  CentreOnScreen(*this);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // No control of the window takes Esc, so it arrives here from wherever the focus is. An open list or
  // context menu is a window of its own that takes the key first and closes by it; a shortcut would take
  // the key from it.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Only a box whose file does not hold it can keep the window open, and only when the user says so;
  // a running crawl cannot, and a worker's open message box must not keep the program alive either.
  if (!ConfirmCloseMainWindow()) {
    event->ignore();
    return;
  }
  event->accept();
  QCoreApplication::quit();
}

void MainWindow::OpenConfigurationWindow() {
  ConfigurationWindow window(*this, surface_);
  LoadConfigurationText();
  window.ShowCentred();
  window.exec();
  events_->NotePressRanWindow();
}
