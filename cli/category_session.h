#pragma once
// A command's work on one category: find the data directory and make the category current there; for
// the working commands, load its two files into the boxes through the window's own load (so that they
// read the lists the window would show) and, at the end, make sure the result file holds the result box.

#include <string>

#include "cli/command_line.h"
#include "cli/terminal_surface.h"

// Makes the category of `line` current in its data directory, loading nothing. Answers kDone, or says
// on standard error that there is no data directory and answers kNoDataDirectory.
int FindCategory(const CommandLine& line);

// After FindCategory, for a command that writes the category's files: takes the category's claim, as a
// window takes the claim of the category it shows, for as long as the process runs. Answers kDone, or
// says that a running copy (a window or another command) has it and answers kCategoryInUse: the command
// waits for nothing.
int TakeCategoryClaim(const CommandLine& line);

// The files that a command reads and writes whole.
struct FilesNeeded {
  bool seeds = false;
  bool results = false;
};

// After the claim: loads the category's two files into the boxes as the window loads them. A file that
// the command needs and that the load could not read, or could not create when it was missing, ends the
// command before anything is written: it says which and why, and answers kFileUnusable.
// Otherwise, from then on, a save of a box that fails says so on standard error, and so does the next
// one that succeeds.
int LoadCategory(FilesNeeded needed, TerminalSurface& surface);

// After the work: a result box whose file does not hold it is saved once more, as closing the window
// does; when that fails too, says so on standard error. Answers the exit code of the run: the stopping
// signal's when one came, else kWriteFailed when the file does not hold the box, else `code`.
int EndWork(int signal, int code);

// The current category's files and the configuration file as the platform names them, for messages.
std::string SeedFileName();
std::string ResultFileName();
std::string ConfigurationFileName();
