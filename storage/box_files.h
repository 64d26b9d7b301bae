#pragma once
// An edit box that mirrors a file: the seed box, the result box, 配制编辑框. The box is loaded from its
// file without rewriting it, and every change of the box saves it whole. While the file does not hold
// the box, the box carries a mark beside its caption: a failed save until one succeeds, a file that
// could not be read until a load reads it.

#include <atomic>

#include "seam/controls.h"
#include "storage/file_access.h"
#include "text/text.h"

struct BoxFile {
  Control box;
  const Text& path;
  std::atomic<bool>& unsaved;  // the last save failed
  std::atomic<bool>& unread;   // the last load found the file but could not read it
};

enum class BoxSave {
  Saved,      // the file holds the box
  Failed,     // the write failed; the box is marked
  NotLoaded,  // not written: the box does not show the file, which could not be read
};

// The text of a box's file as the box shows it: ReadWholeFile's text, every line break as CR LF
// (text/line_breaks.h); `outcome` says whether the file could be read. A file that was read stays held
// until the next CloseAllFiles.
Text ReadBoxText(const Text& path, ReadOutcome& outcome);

// Reads the box's file (ReadBoxText) and sets the box, which raises its text-changed event and so its
// save. The file stays held while the box is set, so that save cannot rewrite a file that exists; a
// missing file is not held, and that save creates it empty. A file that is there but cannot be read leaves the box
// empty and marked, and no save of the box writes the file until a load reads it.
void LoadBox(const BoxFile& file);

// Saves the box whole to its file, keeping its unsaved state and mark. A refusal because the load holds
// the file is no failure: the file already holds what the box shows.
BoxSave SaveBox(const BoxFile& file);

// What the status line says after a save of a box, for each outcome; nullptr where it says nothing.
struct SaveStatuses {
  const char* saved;
  const char* failed;
  const char* notLoaded;
};

// SaveBox, then the status line of its outcome.
void SaveBoxAndReport(const BoxFile& file, const SaveStatuses& statuses);
