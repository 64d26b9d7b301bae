#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <string>
#include <string_view>

#include "cli/category_session.h"
#include "cli/crawl_progress_report.h"
#include "cli/exit_codes.h"
#include "cli/file_problem.h"
#include "cli/standard_error.h"
#include "cli/terminal_text.h"
#include "cli/worker_run.h"
#include "cli/working_commands.h"
#include "crawl/crawl_progress.h"
#include "crawl/level_crawl.h"
#include "seam/app_state.h"
#include "seam/surface.h"
#include "storage/configuration.h"
#include "storage/file_access.h"
#include "text/numbers.h"

namespace {

// How often the terminal's progress line is brought up to date.
constexpr auto kProgressRefresh = std::chrono::milliseconds(200);

// Where a value of the crawl comes from, for a message: the command line, a line of the file, or none
// when the file lacks the line (the window then takes the empty text, whose `meaning` is given).
std::string Source(const SharedText& value, bool overridden, int lineNumber, int lines, const char* meaning) {
  if (overridden) return "\"" + Utf8Of(value.Get()) + "\" from the command line";
  if (lineNumber > lines)
    return "none (the file has no line " + std::to_string(lineNumber) + ": " + meaning + ")";
  return "\"" + Utf8Of(value.Get()) + "\" from line " + std::to_string(lineNumber);
}

// What is wrong with a configuration file that did not give 23 lines.
std::string FileState(ReadOutcome outcome, int lines) {
  if (outcome == ReadOutcome::Missing) return " does not exist";
  if (outcome == ReadOutcome::Unreadable) {
    const std::string problem = FileProblem(ConfigurationFileName());
    return " could not be read" + (problem.empty() ? std::string() : " (it " + problem + ")");
  }
  return " has " + std::to_string(lines) + " lines, not " + std::to_string(kConfigurationLines);
}

// What the configuration means for this run.
struct Configuration {
  bool brokenFile = false;   // the file is not 23 lines long, and the crawl goes on with what it read
  bool runsNoLevel = false;  // the depth would run no level: the crawl must not start
};

// The depth and the delay as a crawl in the window takes them: from the configuration file, read as the
// window reads it, unless this run's --depth and --delay stand in for them (the file is not changed). A
// file of the wrong length is read all the same, as the window does, and said so. A depth that would run
// no level is said so too: the window's crawl would only empty the result list.
Configuration ReadConfiguration(const CommandLine& line) {
  ReadOutcome outcome = ReadOutcome::Read;
  const int read = LoadConfiguration(outcome);
  AppState& state = State();
  if (line.depth) state.depthText.Set(FormatInteger(*line.depth));
  if (line.delay) state.delayText.Set(FormatInteger(*line.delay));
  Configuration configuration;
  const bool usesFile = !line.depth || !line.delay;
  const int lines = usesFile ? read : kConfigurationLines;
  if (lines != kConfigurationLines) {
    configuration.brokenFile = true;
    Complain(ConfigurationFileName() + FileState(outcome, lines) + "; read as the window reads it: depth " +
             Source(state.depthText, line.depth.has_value(), 1, lines, "no level runs") + ", delay " +
             Source(state.delayText, line.delay.has_value(), 2, lines, "no pause between requests"));
  }
  if (!RunsAnyLevel(state.depthText.Get())) {
    configuration.runsNoLevel = true;
    Complain("the depth \"" + Utf8Of(state.depthText.Get()) + "\" of " + ConfigurationFileName() +
             " runs no level; nothing was changed (give --depth 1 to 15)");
  }
  return configuration;
}

}  // namespace

int RunCrawl(const CommandLine& line, TerminalSurface& surface, WorkerRun& run) {
  if (int code = FindCategory(line); code != kDone) return code;
  if (int code = TakeCategoryClaim(line); code != kDone) return code;
  const Configuration configuration = ReadConfiguration(line);
  if (configuration.runsNoLevel) return kBrokenConfiguration;
  if (int code = LoadCategory({.seeds = true, .results = true}, surface); code != kDone) return code;
  bool noSeeds = true;
  ReadControlText(Control::关键词编辑框, [&](std::string_view seeds) { noSeeds = seeds.empty(); });
  if (noSeeds) {
    // The window's own message for a crawl without seeds.
    StartCrawl();
    return kNothingToCrawl;
  }

  if (int signal = run.StoppedBeforeStart(); signal != 0) return StoppedBy(signal);
  CrawlProgressReport report(ParseInteger(State().depthText.Get()));
  QObject receiver;
  // The crawl's steps come on its workers; the report takes them on this thread, in their order and in
  // order with the workers' calls on the surface.
  SetCrawlListener([&receiver, &report](const CrawlStep& step) {
    QMetaObject::invokeMethod(
        &receiver, [&report, step] { report.Take(step); }, Qt::QueuedConnection);
  });
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, [&report] { report.Refresh(); });
  if (StandardErrorIsTerminal()) refresh.start(kProgressRefresh);

  StartCrawl();
  const int signal = run.Run();
  SetCrawlListener({});
  report.Finish(signal != 0);
  return EndWork(signal, configuration.brokenFile ? kBrokenConfiguration : kDone);
}
