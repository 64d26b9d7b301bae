#pragma once
// The exit codes of the commands. --help and the README show them as one table.

#include <string_view>

enum ExitCode : int {
  kDone = 0,
  kWriteFailed = 1,
  kWrongCommandLine = 2,
  kNoDataDirectory = 3,
  kCategoryInUse = 4,
  kFileUnusable = 5,
  kBrokenConfiguration = 6,
  kNothingToCrawl = 7,
  kNotGbk = 8,
};

// A run that a signal stopped ends with 128 + its number, as a shell reports a program that the signal
// ended: 130 for SIGINT (Ctrl+C), 143 for SIGTERM.
inline int StoppedBy(int signal) {
  return 128 + signal;
}

struct ExitCodeRow {
  int code;
  std::string_view meaning;
};

// Every exit code with what it means, in order.
inline constexpr ExitCodeRow kExitCodeTable[] = {
    {kDone, "done"},
    {kWriteFailed,
     "a write failed: the result file does not hold the whole list (it keeps the last list "
     "saved), or standard output could not be written"},
    {kWrongCommandLine,
     "wrong command line: unknown command or option, or a value outside its limits "
     "(category 1 to 20, depth 1 to 15, delay 1000 to 9000 ms)"},
    {kNoDataDirectory, "no data directory"},
    {kCategoryInUse, "the category is in use by a running copy of the program (a window or a command)"},
    {kFileUnusable, "a file of the category cannot be read or written (no permission, read-only, locked)"},
    {kBrokenConfiguration,
     "the configuration is not 23 lines (the crawl ran with what it read, as the window "
     "does) or gives no depth to crawl with (nothing was changed)"},
    {kNothingToCrawl, "nothing to crawl: the seed list is empty (nothing was changed)"},
    {kNotGbk, "export: the list holds bytes that are not GBK (reported, written as U+FFFD)"},
    {130, "stopped by Ctrl+C (SIGINT): the result file holds whole lines, as saved until then"},
    {143, "stopped by SIGTERM: the same"},
};
