#pragma once
// The crawl: level after level on worker threads. Each crawl has fourteen level slots of its own; slot L
// collects what level L found as the input of level L+1.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "text/text.h"

inline constexpr int kMaxLevels = 15;

// A slot reads as its batches, newest first, each followed by CR LF: level L+1 takes the newest batch
// first and passes over the empty entry after each batch. The batches are kept in the order they came,
// so that adding one costs the batch and not the whole slot.
struct CrawlSlots {
  std::mutex mutex;                                        // guards the slots: each read and each change
  std::array<std::vector<Text>, kMaxLevels - 1> batches;  // batches[L-1] is slot L, oldest batch first
};

// Puts `batch` in front of slot `level` (1 to 14).
void PutInFront(CrawlSlots& crawl, int level, const Text& batch);

// The text of slot `level` (1 to 14) as the next level reads it.
Text SlotText(CrawlSlots& crawl, int level);

// The click handler of 开始抓取: checks the seed box, empties the result box and starts level 1.
void StartCrawl();

// Whether a crawl at the depth `depthText` (the configuration's line 1) starts level 1 at all.
bool RunsAnyLevel(const Text& depthText);

// The body of level `level`'s worker thread. It ends early, at its next step, when it is asked to stop.
void CrawlLevel(std::shared_ptr<CrawlSlots> crawl, int level);

// For 2 <= level <= 15, starts a worker running CrawlLevel(crawl, level); otherwise nothing.
void StartNextLevel(std::shared_ptr<CrawlSlots> crawl, int level);

// Seams for tests and benchmarks: how a keyword's page is fetched and how a worker sleeps. The real
// build fetches with FetchPageText and sleeps until the delay has passed or the worker is asked to stop.
using PageFetcher = std::function<Text(const Text& url)>;
using Sleeper = std::function<void(int milliseconds)>;
void SetPageFetcher(PageFetcher fetcher);  // an empty function restores the real fetch
void SetSleeper(Sleeper sleeper);          // an empty function restores the real sleep
