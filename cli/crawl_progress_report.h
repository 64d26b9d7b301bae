#pragma once
// A crawl's progress on standard error, for a person to follow: on a terminal one line that keeps itself
// up to date (level, line i of the level's n, keywords found, requests, elapsed time); elsewhere (a log file,
// cron's mail) one plain line per level and one per keyword whose page gave no related searches.

#include <chrono>
#include <cstdint>
#include <string>

#include "crawl/crawl_progress.h"

class CrawlProgressReport {
 public:
  // `depth` is the number of levels the crawl is to run.
  explicit CrawlProgressReport(int depth);

  // The loop's thread, in the order of the crawl's steps.
  void Take(const CrawlStep& step);
  // Brings the terminal's line up to date. Called a few times a second, not at every step: a crawl at
  // a delay of 0 takes hundreds of steps a second, and the elapsed time moves on between the steps too.
  void Refresh();
  // The last word: what the crawl did, whether it ran to its end or was stopped.
  void Finish(bool stopped);

 private:
  std::string Line() const;
  std::string Elapsed() const;

  int depth_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::int32_t level_ = 0;
  std::int32_t line_ = 0;
  std::int32_t lines_ = 0;
  std::int64_t requests_ = 0;
  std::int64_t found_ = 0;
  std::int64_t withoutResults_ = 0;
};
