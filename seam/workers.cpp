#include "seam/workers.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Worker {
  bool stopRequested = false;  // guarded by the registry's mutex
};

// The running workers, and what a worker waits on while it sleeps.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;  // a worker ended, or a stop was requested
  std::vector<std::shared_ptr<Worker>> running;
};

// Never destroyed: a worker that outlives the patience of the exit may still end while the process
// goes down.
Registry& Workers() {
  static Registry* registry = new Registry;
  return *registry;
}

thread_local Worker* currentWorker = nullptr;

void Unregister(const std::shared_ptr<Worker>& worker) {
  Registry& registry = Workers();
  std::lock_guard lock(registry.mutex);
  std::erase(registry.running, worker);
  // Under the lock: a waiter that sees no worker left may end the process, and this thread must not
  // touch the registry after that.
  registry.changed.notify_all();
}

}  // namespace

bool StartWorker(std::function<void()> work) {
  Registry& registry = Workers();
  auto worker = std::make_shared<Worker>();
  {
    // A stopped worker that starts a successor (the next crawl level) hands its stop on by refusing:
    // the registration and the stop request take the same lock, so no successor slips past a stop.
    std::lock_guard lock(registry.mutex);
    if (currentWorker != nullptr && currentWorker->stopRequested) return false;
    registry.running.push_back(worker);
  }
  try {
    std::thread thread([worker, work = std::move(work)] {
      currentWorker = worker.get();
      work();
      currentWorker = nullptr;
      Unregister(worker);
    });
    // Named before it is let go, so that top, gdb and the tests tell a worker from the toolkit's threads
    // from its first instant on.
    pthread_setname_np(thread.native_handle(), "ornivex-worker");
    thread.detach();
  } catch (const std::system_error&) {
    Unregister(worker);
    return false;
  }
  return true;
}

bool StopRequested() {
  if (currentWorker == nullptr) return false;
  std::lock_guard lock(Workers().mutex);
  return currentWorker->stopRequested;
}

void SleepUnlessStopped(int milliseconds) {
  if (milliseconds <= 0) return;
  const auto duration = std::chrono::milliseconds(milliseconds);
  if (currentWorker == nullptr) {
    std::this_thread::sleep_for(duration);
    return;
  }
  Registry& registry = Workers();
  std::unique_lock lock(registry.mutex);
  registry.changed.wait_for(lock, duration, [] { return currentWorker->stopRequested; });
}

bool StopWorkers(std::chrono::milliseconds patience) {
  Registry& registry = Workers();
  {
    std::lock_guard lock(registry.mutex);
    for (const auto& worker : registry.running) worker->stopRequested = true;
    registry.changed.notify_all();
  }
  return WaitForWorkers(patience);
}

bool WaitForWorkers(std::chrono::milliseconds timeout) {
  Registry& registry = Workers();
  std::unique_lock lock(registry.mutex);
  return registry.changed.wait_for(lock, timeout, [&] { return registry.running.empty(); });
}
