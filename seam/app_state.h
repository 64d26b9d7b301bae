#pragma once
// The one process-wide record. Created at start-up, released at exit (ReleaseState).

#include <atomic>
#include <mutex>

#include "text/text.h"

// A text that the user-interface thread replaces while workers read it: a reader gets a copy of the old
// or of the new text, never a torn or released one.
class SharedText {
 public:
  Text Get() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void Set(Text text) {
    std::lock_guard lock(mutex_);
    text_.swap(text);
  }

 private:
  mutable std::mutex mutex_;
  Text text_;
};

struct AppState {
  // Formed by InitialisePaths; the two category paths changed by SelectCategory. User-interface thread.
  Text workingDirectory;
  Text configFilePath;
  Text seedFilePath;
  Text resultFilePath;
  // Lines 1 and 2 of the configuration file, replaced only by LoadConfiguration.
  SharedText depthText;
  SharedText delayText;
  // Whether the last save of the seed box or of the result box failed, so that its file does not hold
  // what the box shows. Set by the saves on the user-interface thread; the crawl reads the second.
  std::atomic<bool> seedUnsaved{false};
  std::atomic<bool> resultUnsaved{false};
  // Whether the last load of the seed box or of the result box found its file there but could not read
  // it, so that the box does not show the file: no save of that box writes the file until a load of it
  // succeeds. Set by the loads on the user-interface thread; the crawl reads the second.
  std::atomic<bool> seedUnread{false};
  std::atomic<bool> resultUnread{false};
  // The same two for 配制编辑框, from the opening of the configuration window to its closing.
  std::atomic<bool> configurationUnsaved{false};
  std::atomic<bool> configurationUnread{false};
};

// The record. It is never destroyed, so a worker still running while the process ends never reads a
// destroyed text.
AppState& State();

// Empties every text of the record.
void ReleaseState();
