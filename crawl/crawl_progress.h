#pragma once
// What a crawl tells a progress display of its own besides the status line: the start of each level,
// each line it takes up, and what each keyword's page gave. The command line's progress line listens;
// the window shows the status line alone and installs no listener.

#include <cstdint>
#include <functional>

#include "text/text.h"

struct CrawlStep {
  enum class Kind {
    LevelStarted,  // `level` begins with `lines` lines
    LineStarted,   // line `line` of `lines` is taken up: `keyword` (empty for an empty line)
    PageRead,      // the page of `keyword` was fetched and searched
  };
  Kind kind = Kind::LevelStarted;
  std::int32_t level = 0;
  std::int32_t line = 0;
  std::int32_t lines = 0;
  Text keyword;
  bool pageArrived = false;   // PageRead: the fetch gave any bytes at all
  bool found = false;         // PageRead: the page held the related searches
  std::int32_t keywords = 0;  // PageRead: how many keywords they listed
};

// Called on the crawl's worker, in the order of the steps, before the surface calls that follow them.
using CrawlListener = std::function<void(const CrawlStep&)>;

// An empty function: nobody listens.
void SetCrawlListener(CrawlListener listener);

// Hands a step to the listener, if one is installed.
void ReportCrawlStep(const CrawlStep& step);
