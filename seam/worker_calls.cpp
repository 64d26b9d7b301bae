/*
 * Hands a worker's call to the user-interface thread and blocks the worker on a promise until Run
 * carries it out or Close releases it; membership in the mutex-guarded waiting list decides which
 * of the two settles each promise.
 */
#include "seam/worker_calls.h"

#include <utility>

WorkerCalls::WorkerCalls(Post post, std::function<bool()> onUiThread)
    : post_(std::move(post)), onUiThread_(std::move(onUiThread)) {}

bool WorkerCalls::Execute(const std::function<void()>& work) {
  if (onUiThread_()) {
    work();
    return true;
  }
  auto call = std::make_shared<WaitingCall>();
  call->work = &work;
  std::future<bool> ran = call->ran.get_future();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    waiting_.push_back(call);
  }
  post_([this, call] { Run(call); });
  // Blocking here also keeps `work`, held only by pointer, alive until Run uses it.
  return ran.get();
}

void WorkerCalls::Run(const std::shared_ptr<WaitingCall>& call) {
  {
    std::lock_guard lock(mutex_);
    // Not waiting any more: the calls were closed and released the worker undone.
    if (std::erase(waiting_, call) == 0) return;
  }
  (*call->work)();
  call->ran.set_value(true);
}

void WorkerCalls::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  // Cleared from the list, these calls make a later posted Run return without touching their
  // promise.
  for (const auto& call : waiting_) call->ran.set_value(false);
  waiting_.clear();
}
