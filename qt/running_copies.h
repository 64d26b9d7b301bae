#pragma once
// The running copies of one data directory find each other by a local socket named after it: the copy
// that answers later starts (storage/category_claims.h) listens, and brings its main window to the front
// when a start that found every category claimed asks.

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class FrontRequests final : public QObject {
 public:
  // Listens for the copies started after this one in the data directory `key`.
  FrontRequests(const QString& key, QWidget& window);

 private:
  void BringToFront();

  QLocalServer server_;
  QPointer<QWidget> window_;
};

// Asks the copy that answers later starts in the data directory `key` to bring its main window to the
// front; false when none answered within a second.
bool AskRunningCopyToFront(const QString& key);
