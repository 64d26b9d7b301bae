#include "cli/export_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/category_session.h"
#include "cli/exit_codes.h"
#include "cli/file_problem.h"
#include "cli/standard_error.h"
#include "cli/terminal_text.h"
#include "seam/app_state.h"
#include "storage/box_files.h"
#include "storage/file_access.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, text.empty() ? "%02X" : " %02X", byte);
    text += pair;
  }
  return text;
}

}  // namespace

int RunExport(const CommandLine& line) {
  if (int code = FindCategory(line); code != kDone) return code;
  const Text& path = line.seeds ? State().seedFilePath : State().resultFilePath;
  const std::string name = NativePath(path);
  // The lines the window shows: a list written by another program with LF alone has them too. A list
  // that the window could not read is not exported as an empty one; a missing list is empty.
  ReadOutcome outcome = ReadOutcome::Missing;
  const Text list = ReadBoxText(path, outcome);
  CloseAllFiles();
  if (outcome == ReadOutcome::Unreadable) {
    const std::string problem = FileProblem(name);
    Complain("cannot export " + name + ": it " + (problem.empty() ? "could not be read" : problem));
    return kFileUnusable;
  }
  const ConvertedList converted = ConvertList(list, line.encoding, line.crlf);
  for (const ConvertedList::Fault& fault : converted.faults) {
    Complain(name + ":" + std::to_string(fault.line) + ": bytes that are not GBK (" + Hex(fault.bytes) +
             (line.encoding == ListEncoding::Utf8 ? "), written as U+FFFD" : "), written as they are"));
  }
  const std::size_t written = std::fwrite(converted.bytes.data(), 1, converted.bytes.size(), stdout);
  if (written != converted.bytes.size() || std::fflush(stdout) != 0) {
    Complain(std::string("standard output: ") + std::strerror(errno));
    return kWriteFailed;
  }
  return converted.faults.empty() ? kDone : kNotGbk;
}
