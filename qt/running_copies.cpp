#include "qt/running_copies.h"

#include <QLocalSocket>

namespace {

QString SocketName(const QString& key) {
  return "ornivex-" + key;
}

}  // namespace

FrontRequests::FrontRequests(const QString& key, QWidget& window) : window_(&window) {
  // Only one running copy answers, so a socket of that name is what an answering copy that died left
  // behind.
  QLocalServer::removeServer(SocketName(key));
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(SocketName(key));
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      socket->deleteLater();
      BringToFront();
    }
  });
}

void FrontRequests::BringToFront() {
  if (!window_) return;
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

bool AskRunningCopyToFront(const QString& key) {
  QLocalSocket socket;
  socket.connectToServer(SocketName(key));
  return socket.waitForConnected(1000);
}
