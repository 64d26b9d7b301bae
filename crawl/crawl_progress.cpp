#include "crawl/crawl_progress.h"

#include <mutex>
#include <utility>

namespace {

// A worker of a crawl may report while the listener is replaced, so each report takes a copy under the
// lock. Never destroyed: a worker may still report while the process ends.
struct Listening {
  std::mutex mutex;
  CrawlListener listener;
};

Listening& Installed() {
  static Listening* listening = new Listening;
  return *listening;
}

}  // namespace

void SetCrawlListener(CrawlListener listener) {
  std::lock_guard lock(Installed().mutex);
  Installed().listener = std::move(listener);
}

void ReportCrawlStep(const CrawlStep& step) {
  CrawlListener listener;
  {
    std::lock_guard lock(Installed().mutex);
    listener = Installed().listener;
  }
  if (listener) listener(step);
}
