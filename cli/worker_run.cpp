#include "cli/worker_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cli/exit_codes.h"
#include "seam/workers.h"

namespace {

// How often the loop looks whether the workers have ended.
constexpr auto kEndCheck = std::chrono::milliseconds(50);

bool NoWorkerRuns() {
  return WaitForWorkers(std::chrono::milliseconds(0));
}

}  // namespace

WorkerRun::WorkerRun(std::function<void(int, bool)> stopping)
    : stopping_(std::move(stopping)), signals_([this](int signal) { Received(signal); }) {}

void WorkerRun::Received(int signal) {
  if (firstSignal_ == 0) {
    firstSignal_ = signal;
    stopping_(signal, false);
    StopWorkers(std::chrono::milliseconds(0));
    return;
  }
  // Signals are handed on between two steps of the loop, so no save is under way: the files hold
  // whole lines. The workers are not waited for; they end with the process.
  stopping_(signal, true);
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(StoppedBy(firstSignal_));
}

int WorkerRun::StoppedBeforeStart() {
  signals_.HandPending();
  return firstSignal_;
}

int WorkerRun::Run() {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (NoWorkerRuns()) loop.quit();
  });
  check.start(kEndCheck);
  if (!NoWorkerRuns()) loop.exec();
  // What the workers posted last (their progress) is handed on before the command sums up.
  QCoreApplication::sendPostedEvents();
  return firstSignal_;
}
