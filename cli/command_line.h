#pragma once
// The command line of the terminal: `ornivex COMMAND [OPTIONS]`, parsed by QCommandLineParser.

#include <QStringList>
#include <optional>
#include <string>

#include "cli/terminal_text.h"

enum class Command { Crawl, Dedup, Purify, Export };

struct CommandLine {
  Command command = Command::Crawl;
  int category = 1;
  std::string dataDirectory = "data";  // as given: relative to the current directory or absolute
  std::optional<int> depth;            // crawl: this run's depth instead of the configuration's
  std::optional<int> delay;            // crawl: this run's delay in milliseconds
  bool seeds = false;                  // export: the seed list instead of the result list
  ListEncoding encoding = ListEncoding::Utf8;
  bool crlf = false;
};

// What the arguments ask for: a command to run, or the end of the run with the exit code and what to
// print (help or version on standard output, an error on standard error).
struct ParsedCommandLine {
  std::optional<CommandLine> run;
  int exitCode = 0;
  std::string output;
  std::string error;
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);
