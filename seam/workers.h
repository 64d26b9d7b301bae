#pragma once
// The owner of every worker thread: the crawl's levels, de-duplication and purification all start here,
// so that the exit can ask the running ones to stop and wait for them a short, bounded time. A worker
// is asked, never forced: it ends at its next step, and its sleeps and fetches are cut short.

#include <chrono>
#include <functional>

// Starts `work` on a thread of its own and returns at once. False when it did not start: no thread
// could be had, or the worker that asks has itself been asked to stop.
bool StartWorker(std::function<void()> work);

// True on a worker that has been asked to stop; false on every other thread.
bool StopRequested();

// Sleeps for `milliseconds` (none when negative); a stop request ends the sleep at once.
void SleepUnlessStopped(int milliseconds);

// Asks every running worker to stop and waits until all have ended or `patience` has passed. True when
// none is left running.
bool StopWorkers(std::chrono::milliseconds patience);

// Waits until no worker runs, at most `timeout`; true when none is left running.
bool WaitForWorkers(std::chrono::milliseconds timeout);
