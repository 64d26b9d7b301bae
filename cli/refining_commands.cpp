#include <string>
#include <string_view>

#include "cli/category_session.h"
#include "cli/exit_codes.h"
#include "cli/standard_error.h"
#include "cli/terminal_text.h"
#include "cli/worker_run.h"
#include "cli/working_commands.h"
#include "refine/purify_results.h"
#include "refine/remove_duplicates.h"

int RunRefining(const CommandLine& line, TerminalSurface& surface, WorkerRun& run) {
  const bool purify = line.command == Command::Purify;
  if (int code = FindCategory(line); code != kDone) return code;
  if (int code = TakeCategoryClaim(line); code != kDone) return code;
  if (int code = LoadCategory({.seeds = purify, .results = true}, surface); code != kDone) return code;
  if (int signal = run.StoppedBeforeStart(); signal != 0) return StoppedBy(signal);
  // The command puts its whole output in place in one step, as in the window: a stop waits for that
  // step, so the file holds the old list or the new one.
  purify ? StartPurifyResults() : StartRemoveDuplicates();
  const int signal = run.Run();
  // The status line says what the command did, as in the window.
  std::string_view status = surface.Status();
  status.remove_prefix(std::min(status.find_first_not_of(' '), status.size()));
  SayLine(Utf8Of(status));
  return EndWork(signal, kDone);
}
