#include "cli/standard_error.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool progressShown = false;

// The width to cut the self-updating line to: a line that wraps could not be rewritten in place.
std::size_t TerminalWidth() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void ClearProgressLine() {
  if (!progressShown) return;
  std::fputs("\r\x1b[K", stderr);
  progressShown = false;
}

}  // namespace

bool StandardErrorIsTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

void SayLine(const std::string& line) {
  ClearProgressLine();
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void Complain(const std::string& line) {
  SayLine("ornivex: " + line);
}

void ShowProgressLine(const std::string& line) {
  if (!StandardErrorIsTerminal()) return;
  // The line is ASCII: one byte a column.
  const std::size_t width = TerminalWidth() - 1;
  std::fprintf(stderr, "\r%s\x1b[K", line.substr(0, width).c_str());
  std::fflush(stderr);
  progressShown = true;
}
