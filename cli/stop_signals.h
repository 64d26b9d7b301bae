#pragma once
// Ctrl+C (SIGINT) and SIGTERM as events of the event loop: the signal handler only writes the signal's
// number into a pipe, which the loop reads, so that a stop is handled between two steps of the loop and
// never in the middle of a save.

#include <QSocketNotifier>
#include <functional>
#include <memory>

class StopSignals {
 public:
  // From now on each of the two signals calls `received` with its number on the loop's thread. A SIGINT
  // that the program was started with ignored (a background job of a shell script) stays ignored.
  explicit StopSignals(std::function<void(int)> received);
  // The signals' default actions again.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Hands on the signals that have come and not been handed on yet, without waiting for the loop.
  void HandPending();

 private:
  std::function<void(int)> received_;
  std::unique_ptr<QSocketNotifier> notifier_;
};
