/*
 * Turns SIGINT and SIGTERM into calls on the event loop's thread. The handler writes the signal's
 * number as one byte into a non-blocking pipe. A socket notifier on the read end calls
 * HandPending, which reads every waiting byte into `received`. The pipe is created once per
 * process.
 */
#include "cli/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace {

// The pipe's ends; the handler writes to the second. Never closed: a signal may still come while the
// process ends.
int signalPipe[2] = {-1, -1};

void WriteSignal(int signal) {
  // write may change errno; restoring it leaves the interrupted code's errno as it was.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

bool StartedIgnored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> received) : received_(std::move(received)) {
  // If pipe2 fails, no handler is installed and both signals keep their current actions.
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { HandPending(); });
  if (!StartedIgnored(SIGINT)) Handle(SIGINT, WriteSignal);
  Handle(SIGTERM, WriteSignal);
}

StopSignals::~StopSignals() {
  if (!StartedIgnored(SIGINT)) Handle(SIGINT, SIG_DFL);
  Handle(SIGTERM, SIG_DFL);
}

void StopSignals::HandPending() {
  if (signalPipe[0] < 0) return;
  unsigned char byte = 0;
  while (read(signalPipe[0], &byte, 1) == 1) received_(byte);
}
