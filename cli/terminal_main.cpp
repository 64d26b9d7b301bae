/*
 * Runs the terminal program under a QCoreApplication. When the parsed arguments name nothing to
 * run, it prints their output and any error and returns their exit code. Otherwise it runs export
 * directly, or runs a working command on a TerminalSurface installed for the window's handlers.
 * Message boxes become bracketed lines on standard error, and stop signals become complaints
 * naming the signal.
 */
#include "cli/terminal_main.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <string>

#include "cli/category_session.h"
#include "cli/command_line.h"
#include "cli/export_command.h"
#include "cli/standard_error.h"
#include "cli/terminal_surface.h"
#include "cli/terminal_text.h"
#include "cli/working_commands.h"
#include "seam/app_state.h"
#include "seam/surface.h"
#include "ui/event_table.h"

namespace {

// What the window would show in a message box.
void SayMessage(const Text& text, const Text& title) {
  SayLine("[" + Utf8Of(title) + "] " + Utf8Of(text));
}

// What a working command says when a stop signal comes.
void SayStopping(Command command, int signal, bool atOnce) {
  // Any signal other than SIGINT is named SIGTERM, since WorkerRun hands on only these two.
  const std::string name = signal == SIGINT ? "Ctrl+C" : "SIGTERM";
  if (atOnce) {
    Complain(name + " again: stopped at once; " + ResultFileName() +
             " holds the whole lines saved until now");
    return;
  }
  // Only SIGINT gets the hint about a second press; the SIGTERM message ends without it.
  Complain(name +
           (command == Command::Crawl ? ": stopping after the current request"
                                      : ": stopping once the list is in place") +
           (signal == SIGINT ? " (Ctrl+C again to stop at once)" : ""));
}

int RunWorkingCommand(const CommandLine& line) {
  // The run is created before anything loads, so a signal that comes during loading already counts
  // and no work is started.
  WorkerRun run([&line](int signal, bool atOnce) { SayStopping(line.command, signal, atOnce); });
  // The boxes' changes are saved by the window's own handlers, through the same event table.
  TerminalSurface surface(DispatchEvent, SayMessage);
  InstallSurface(&surface);
  const int code =
      line.command == Command::Crawl ? RunCrawl(line, surface, run) : RunRefining(line, surface, run);
  CloseSurface();
  return code;
}

}  // namespace

int RunTerminal(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const ParsedCommandLine parsed = ParseCommandLine(QCoreApplication::arguments());
  if (!parsed.run) {
    std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) Complain(parsed.error);
    return parsed.exitCode;
  }
  const int code =
      parsed.run->command == Command::Export ? RunExport(*parsed.run) : RunWorkingCommand(*parsed.run);
  ReleaseState();
  return code;
}
