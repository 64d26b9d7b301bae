// The owner of the workers: a stop request ends a sleep at once and refuses a successor; the exit's
// patience is bounded by the worker that does not stop.

#include "seam/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

TEST(Workers, AStopEndsTheSleepAndRefusesTheSuccessor) {
  std::atomic<bool> successorStarted = true;
  std::promise<void> sleeping;
  ASSERT_TRUE(StartWorker([&] {
    sleeping.set_value();
    SleepUnlessStopped(60'000);
    successorStarted = StartWorker([] {});
  }));
  sleeping.get_future().wait();

  EXPECT_TRUE(StopWorkers(10s));
  EXPECT_FALSE(successorStarted);
  EXPECT_TRUE(WaitForWorkers(0ms));
}

TEST(Workers, TheExitDoesNotWaitForAWorkerThatDoesNotStop) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> askedToStop = false;
  ASSERT_TRUE(StartWorker([released, &askedToStop] {
    released.wait();
    askedToStop = StopRequested();
  }));

  EXPECT_FALSE(StopWorkers(50ms));
  release.set_value();
  EXPECT_TRUE(WaitForWorkers(10s));
  EXPECT_TRUE(askedToStop);
  EXPECT_FALSE(StopRequested()) << "only a worker is ever asked to stop";
}

}  // namespace
