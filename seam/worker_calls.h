#pragma once
// The rule of every surface that a worker's call is carried out on the user-interface thread while the
// worker waits (so one worker's calls take effect in its order, their events' handlers included), and that
// a closed surface releases the waiting workers undone and carries out no call of a worker any more. The
// toolkit only hands a call over to its event loop: the windows' surface and the terminal's keep the rule
// through this one owner of the waiting calls.

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

class WorkerCalls {
 public:
  // `post` has its function run later by the user-interface thread's event loop; `onUiThread` tells whether
  // the calling thread is the user-interface thread.
  using Post = std::function<void(std::function<void()>)>;
  WorkerCalls(Post post, std::function<bool()> onUiThread);

  // Runs `work` on the user-interface thread: at once when called there, otherwise handed over while the
  // caller waits for it. False when the calls were closed before it ran.
  bool Execute(const std::function<void()>& work);

  // Releases the waiting callers undone; from then on a call from another thread does nothing.
  // User-interface thread.
  void Close();

 private:
  // A worker's call waiting for the user-interface thread; `ran` tells the worker whether it ran.
  struct WaitingCall {
    const std::function<void()>* work = nullptr;
    std::promise<bool> ran;
  };

  void Run(const std::shared_ptr<WaitingCall>& call);

  Post post_;
  std::function<bool()> onUiThread_;
  std::mutex mutex_;  // guards closed_ and waiting_, which workers reach
  bool closed_ = false;
  std::vector<std::shared_ptr<WaitingCall>> waiting_;
};
