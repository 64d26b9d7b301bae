#pragma once
// A command's workers (the crawl's levels, a refining command) run as in the window: this thread runs
// the event loop that carries out their calls on the surface, until none is left running.

#include <functional>

#include "cli/stop_signals.h"

class WorkerRun {
 public:
  // `stopping` is told of each SIGINT or SIGTERM: the first asks the workers to stop (a crawl ends after
  // its current request: its sleep ends at once, its fetch within about a second), and the run goes on
  // until they have; a second ends the process at once with 128 + the first one's number, after
  // `stopping` has had its say. Either way the files hold what their last completed save wrote.
  explicit WorkerRun(std::function<void(int signal, bool atOnce)> stopping);

  // The signal that came before the work was started (nothing must be started then), or 0.
  int StoppedBeforeStart();

  // Runs the event loop until no worker runs; answers the first signal that came, or 0.
  int Run();

 private:
  void Received(int signal);

  std::function<void(int, bool)> stopping_;
  int firstSignal_ = 0;
  StopSignals signals_;
};
