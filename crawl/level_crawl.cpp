#include "crawl/level_crawl.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "crawl/crawl_progress.h"
#include "crawl/page_fetch.h"
#include "crawl/related_searches.h"
#include "crawl/search_url.h"
#include "seam/app_state.h"
#include "text/line_list.h"
#include "text/numbers.h"
#include "seam/surface.h"
#include "seam/workers.h"

namespace {

// Tests replace the seams while no crawl runs, but a worker of an earlier crawl may still be reading
// them, so each use takes a copy under the lock. Never destroyed: a worker may still read them while
// the process ends.
struct Seams {
  std::mutex mutex;
  PageFetcher fetcher;
  Sleeper sleeper;
};

Seams& InstalledSeams() {
  static Seams* seams = new Seams;
  return *seams;
}

Text FetchPage(const Text& url) {
  PageFetcher fetcher;
  {
    std::lock_guard lock(InstalledSeams().mutex);
    fetcher = InstalledSeams().fetcher;
  }
  if (fetcher) return fetcher(url);
  // A worker asked to stop gives up its fetch too, with what has arrived.
  FetchLimits limits;
  limits.stopRequested = [] { return StopRequested(); };
  return FetchPageText(url, limits);
}

// The delay is read at the moment of each sleep, so a choice made during a crawl applies from the next
// sleep on.
void SleepForDelay() {
  const std::int32_t configured = ParseInteger(State().delayText.Get());
  const int milliseconds = configured < 0 ? 0 : configured;
  Sleeper sleep;
  {
    std::lock_guard lock(InstalledSeams().mutex);
    sleep = InstalledSeams().sleeper;
  }
  if (sleep) {
    sleep(milliseconds);
    return;
  }
  SleepUnlessStopped(milliseconds);
}

// A worker that cannot be started ends the crawl there; nobody is told.
void StartLevelWorker(std::shared_ptr<CrawlSlots> crawl, int level) {
  StartWorker([crawl = std::move(crawl), level] { CrawlLevel(crawl, level); });
}

// Level 1 reads the seed box; every later level reads a copy of what the level before it found, taken
// once, so that the slot may go on growing (from another worker) while this level works through it.
Text LevelInput(CrawlSlots& crawl, int level) {
  if (level == 1) return GetControlText(Control::关键词编辑框);
  return SlotText(crawl, level - 1);
}

// Each keyword followed by CR LF, in page order.
Text MakeBatch(const std::vector<Text>& keywords) {
  Text batch;
  for (const Text& keyword : keywords) {
    batch += keyword;
    batch += kLineBreak;
  }
  return batch;
}

void CrawlKeyword(CrawlSlots& crawl, CrawlStep& step) {
  const Text& keyword = step.keyword;
  const int level = step.level;
  const Text page = FetchPage(BuildSearchUrl(keyword));
  const RelatedSearches related = ExtractRelatedSearches(page);
  // A fetch that a stop request cut short says nothing about the keyword; what it did get is kept.
  if (!related.found && StopRequested()) return;
  step.kind = CrawlStep::Kind::PageRead;
  step.pageArrived = !page.empty();
  step.found = related.found;
  step.keywords = static_cast<std::int32_t>(related.keywords.size());
  ReportCrawlStep(step);
  if (!related.found) {
    SetStatus("  关键词 " + keyword + " 没有提取到相关内容！");
    return;
  }
  const Text batch = MakeBatch(related.keywords);
  if (level < kMaxLevels) PutInFront(crawl, level, batch);
  // An empty append would change nothing in the box but still rewrite the result file.
  if (!batch.empty()) AppendControlText(Control::一级结果框, batch);
}

}  // namespace

void StartCrawl() {
  const Text seeds = GetControlText(Control::关键词编辑框);
  if (ByteLength(seeds) < 1) {
    ShowMessage("关键词不能小于 1 ！", kButtonsOk, "关键词长度不对");
  } else {
    SetControlText(Control::一级结果框, Text());
    // Every crawl fills slots of its own, so no crawl reads the results of another, of another category
    // perhaps, as its next level's input.
    if (RunsAnyLevel(State().depthText.Get())) StartLevelWorker(std::make_shared<CrawlSlots>(), 1);
  }
  // A started worker's first progress line replaces this one: its window calls wait until this handler
  // has returned.
  SetStatus("  当前状态： 括展关键词 获取完成！");
}

bool RunsAnyLevel(const Text& depthText) {
  return ParseNumber(depthText) > 0.0000001;
}

void CrawlLevel(std::shared_ptr<CrawlSlots> crawl, int level) {
  if (!crawl || level < 1 || level > kMaxLevels) return;
  const LineList lines = SplitText(LevelInput(*crawl, level), kLineBreak);
  const Text levelText = FormatInteger(level);
  const Text lineCount = FormatInteger(static_cast<std::int32_t>(lines.size()));
  CrawlStep step;
  step.level = level;
  step.lines = static_cast<std::int32_t>(lines.size());
  ReportCrawlStep(step);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (StopRequested()) return;
    step.kind = CrawlStep::Kind::LineStarted;
    step.line = static_cast<std::int32_t>(i + 1);
    step.keyword = lines[i];
    ReportCrawlStep(step);
    SetStatus("  现在开始第 " + levelText + " 层抓取工作，本层总行数 " + lineCount + " 当前已经执行了 " +
              FormatInteger(step.line) + " 行！");
    if (ByteLength(step.keyword) < 1) {
      SetStatus("  在第 " + levelText + " 层，发现了一个空格！");
      continue;
    }
    CrawlKeyword(*crawl, step);
    SleepForDelay();
  }

  if (StopRequested()) return;
  // The depth is read only now, so a choice made during the level decides whether another follows.
  if (level < ParseInteger(State().depthText.Get())) {
    SetStatus("  现在开始 进入 " + FormatInteger(level + 1) + " 层 抓取");
    SleepForDelay();
    StartNextLevel(std::move(crawl), level + 1);
    return;
  }
  SetStatus("  ================= 抓取 工作 完成 =====================");
  // Results that never reached the file must not end in the usual good news.
  Text message = "哥：当前抓取工作已经完成了\r\n\r\n到Brimmel休息一下再工作吧！";
  if (State().resultUnread) {
    AppendStatus(" 但是结果文件读取失败，抓取结果没有保存到文件！");
    message += "\r\n\r\n注意：这个分类的结果文件没有读取成功（被别的程序占用或没有读写权限），"
               "为了不覆盖文件中原有的关键词，抓取结果没有保存到文件中！\r\n请双击结果框复制这些结果。";
  } else if (State().resultUnsaved) {
    AppendStatus(" 但是有抓取结果没能保存到文件！");
    message += "\r\n\r\n注意：有抓取结果没能保存到文件中（磁盘已满或没有写入权限）！\r\n"
               "请腾出磁盘空间或修改权限，结果框的下一次改动或关闭软件时会再保存一次。";
  }
  ShowMessage(message, kButtonsOk, "当前抓取工作完成");
}

void StartNextLevel(std::shared_ptr<CrawlSlots> crawl, int level) {
  if (level < 2 || level > kMaxLevels) return;
  StartLevelWorker(std::move(crawl), level);
}

void PutInFront(CrawlSlots& crawl, int level, const Text& batch) {
  std::lock_guard lock(crawl.mutex);
  crawl.batches[level - 1].push_back(batch);
}

Text SlotText(CrawlSlots& crawl, int level) {
  std::lock_guard lock(crawl.mutex);
  const std::vector<Text>& batches = crawl.batches[level - 1];
  std::size_t size = 0;
  for (const Text& batch : batches) size += batch.size() + kLineBreak.size();
  Text slot;
  slot.reserve(size);
  for (auto batch = batches.rbegin(); batch != batches.rend(); ++batch) {
    slot += *batch;
    slot += kLineBreak;
  }
  return slot;
}

void SetPageFetcher(PageFetcher fetcher) {
  std::lock_guard lock(InstalledSeams().mutex);
  InstalledSeams().fetcher = std::move(fetcher);
}

void SetSleeper(Sleeper sleeper) {
  std::lock_guard lock(InstalledSeams().mutex);
  InstalledSeams().sleeper = std::move(sleeper);
}
