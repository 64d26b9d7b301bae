/*
 * Carries a command through one category, with State() as the state its steps share. FindCategory
 * checks that the data directory exists and is a directory, then points the category's paths into
 * it. TakeCategoryClaim takes the category's claim. LoadCategory loads both boxes and reads the
 * unread and unsaved flags that the load sets. EndWork reads the same result flag to choose the
 * exit code, and the three name functions turn the stored paths into platform names for messages.
 */
#include "cli/category_session.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/exit_codes.h"
#include "cli/file_problem.h"
#include "cli/standard_error.h"
#include "seam/app_state.h"
#include "storage/category_claims.h"
#include "storage/category_files.h"
#include "storage/file_access.h"

namespace {

// A box whose load could not read its file (it loads empty, and nothing saves it over the file), or whose
// load's own save failed (a missing file that could not be created), has not got the file's list.
bool Unusable(bool unread, bool unsaved, const std::string& name) {
  if (!unread && !unsaved) return false;
  const std::string problem = FileProblem(name);
  // FileProblem gives an empty text when it finds nothing wrong, so the message falls back to a
  // general reason.
  Complain("cannot use " + name + ": it " + (problem.empty() ? "could not be read or written" : problem));
  return true;
}

// The mark that a box shows while its file does not hold it: the command says so in words.
void SayMark(Control box, const Text& mark) {
  // Any box but the keyword box is taken as the result box.
  const std::string name = box == Control::关键词编辑框 ? SeedFileName() : ResultFileName();
  // An empty mark means the box's file holds it again after a failed save.
  if (mark.empty()) {
    Complain(name + " saved again: it holds the whole list");
    return;
  }
  Complain("could not save " + name +
           "; it keeps the last list saved, and the next save writes the whole list");
}

}  // namespace

int FindCategory(const CommandLine& line) {
  struct stat directory;
  // errno from the failed stat goes into the message, for example "No such file or directory".
  if (stat(line.dataDirectory.c_str(), &directory) != 0) {
    Complain("no data directory " + line.dataDirectory + ": " + std::strerror(errno) +
             " (the lists live in data under the directory the program starts in, or give --data DIR)");
    return kNoDataDirectory;
  }
  if (!S_ISDIR(directory.st_mode)) {
    Complain("no data directory: " + line.dataDirectory + " is not a directory");
    return kNoDataDirectory;
  }
  // The path is converted to Text only after the checks pass, so a missing directory leaves the
  // paths unset.
  InitialisePathsIn(BytesToText(line.dataDirectory), line.category);
  return kDone;
}

int TakeCategoryClaim(const CommandLine& line) {
  if (ClaimCategoryIn(line.dataDirectory, line.category)) return kDone;
  Complain("category " + std::to_string(line.category) +
           " is in use by another running copy of the program (a window or a command); nothing was changed");
  return kCategoryInUse;
}

int LoadCategory(FilesNeeded needed, TerminalSurface& surface) {
  LoadCategoryTexts();
  AppState& state = State();
  // The && skips Unusable for a file the command does not need, so that file raises no complaint.
  // Both checks run before the test below, so two unusable files give two messages.
  const bool seedsUnusable = needed.seeds && Unusable(state.seedUnread, state.seedUnsaved, SeedFileName());
  const bool resultsUnusable =
      needed.results && Unusable(state.resultUnread, state.resultUnsaved, ResultFileName());
  if (seedsUnusable || resultsUnusable) return kFileUnusable;
  surface.ShowMarksWith(SayMark);
  return kDone;
}

int EndWork(int signal, int code) {
  if (State().resultUnsaved) SaveResultText();
  // This is checked again because the save above clears the flag only when it succeeds.
  if (State().resultUnsaved) {
    const std::string problem = FileProblem(ResultFileName());
    Complain(ResultFileName() + " does not hold the whole result list: its last save failed (it " +
             (problem.empty() ? "could not be written: the disk may be full" : problem) +
             "); it holds the last list that was saved");
  }
  // A signal outranks a failed write: a stopped crawl whose save also failed ends with 128 plus
  // the signal's number, not kWriteFailed.
  if (signal != 0) return StoppedBy(signal);
  return State().resultUnsaved ? kWriteFailed : code;
}

std::string SeedFileName() {
  return NativePath(State().seedFilePath);
}

std::string ResultFileName() {
  return NativePath(State().resultFilePath);
}

std::string ConfigurationFileName() {
  return NativePath(State().configFilePath);
}
