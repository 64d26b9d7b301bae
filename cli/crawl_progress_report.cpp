/*
 * Turns the crawl's steps into counters and text on standard error. Take records the current level
 * and line and adds to the counts. When standard error is not a terminal, Take also prints a line
 * for each new level and each page without related searches. On a terminal, Refresh redraws one
 * progress line from the same counters. Finish prints the totals once the crawl has ended.
 */
#include "cli/crawl_progress_report.h"

#include <algorithm>
#include <cstdio>

#include "cli/standard_error.h"
#include "cli/terminal_text.h"
#include "crawl/level_crawl.h"

namespace {

std::string Count(std::int64_t number, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so 0 reads "0 keywords found".
  return std::to_string(number) + " " + (number == 1 ? one : many);
}

// A keyword in a line of its own: a line break inside it would break the line.
std::string Quoted(const Text& keyword) {
  std::string text = Utf8Of(keyword);
  // Both CR and LF become spaces, so a keyword cannot split the message over two lines.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return "\"" + text + "\"";
}

}  // namespace

// The depth is kept between 1 and kMaxLevels, so a depth of 0 shows as "of 1".
CrawlProgressReport::CrawlProgressReport(int depth) : depth_(std::clamp(depth, 1, kMaxLevels)) {}

std::string CrawlProgressReport::Elapsed() const {
  // The time counts from construction, since start_ is set when the report is made.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count();
  char text[32];
  // For example, 3725 seconds shows as "1:02:05". Hours are not wrapped at 24.
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

std::string CrawlProgressReport::Line() const {
  std::string line = "level " + std::to_string(level_) + " of " + std::to_string(depth_) + ", line " +
                     std::to_string(line_) + " of " + std::to_string(lines_) + ", " +
                     Count(found_, "keyword found", "keywords found") + ", " +
                     Count(requests_, "request", "requests");
  if (withoutResults_ > 0) line += " (" + std::to_string(withoutResults_) + " without related searches)";
  return line + ", " + Elapsed();
}

void CrawlProgressReport::Take(const CrawlStep& step) {
  // Every kind of step updates the position, including LineStarted, which changes nothing else.
  level_ = step.level;
  line_ = step.line;
  lines_ = step.lines;
  switch (step.kind) {
    case CrawlStep::Kind::LevelStarted:
      if (!StandardErrorIsTerminal()) {
        SayLine("level " + std::to_string(level_) + " of " + std::to_string(depth_) + ": " +
                Count(lines_, "line", "lines") + " to look up");
      }
      break;
    case CrawlStep::Kind::LineStarted:
      break;
    case CrawlStep::Kind::PageRead:
      ++requests_;
      // A page with related searches adds its keyword count. Any other page counts as one without
      // related searches.
      if (step.found) {
        found_ += step.keywords;
        break;
      }
      ++withoutResults_;
      if (!StandardErrorIsTerminal()) {
        SayLine("level " + std::to_string(level_) + ", line " + std::to_string(line_) + " of " +
                std::to_string(lines_) + " " + Quoted(step.keyword) + ": no related searches (" +
                (step.pageArrived ? "its page holds none" : "no page came from the search engine") + ")");
      }
      break;
  }
}

void CrawlProgressReport::Refresh() {
  // Before the first level starts there is nothing to count.
  if (level_ != 0) ShowProgressLine(Line());
}

void CrawlProgressReport::Finish(bool stopped) {
  SayLine(std::string(stopped ? "crawl stopped: " : "crawl done: ") +
          Count(requests_, "request", "requests") + ", " + Count(found_, "keyword found", "keywords found") +
          ", " + std::to_string(withoutResults_) + " without related searches, levels " +
          (level_ == 0 ? "none" : "1 to " + std::to_string(level_)) + ", " + Elapsed());
}
