#pragma once
// Whole-file reads and writes with the hold rule: a file that ReadWholeFile has read stays held until the
// next CloseAllFiles, and a held file cannot be written. Only the user-interface thread touches files.
//
// Paths are Texts with backslashes, absolute or relative to the current directory; they are opened with
// the platform's separators. A held file carries a shared advisory lock and a write takes an exclusive
// one, so a second running copy of the program can neither write a file that this one holds nor have a
// file replaced under it while it writes.

#include <string_view>

#include "text/text.h"

enum class WriteOutcome {
  Written,  // the file now holds the content
  Held,     // refused: this process holds the same file from a ReadWholeFile not yet released
  Failed,   // refused or failed for any other reason; the file keeps its previous content
};

// Why a read gave the text it gave.
enum class ReadOutcome {
  Read,        // the file's text; the file is held
  Missing,     // no such file (or no such directory, or the empty path): the empty text
  Unreadable,  // the file is there but could not be read: read-only, no access, not a plain file, held
               // by another process longer than a read waits, an I/O error. The empty text, which is
               // not what the file holds: nothing may be saved over the file in its place.
};

// The file's bytes up to the first 00 or 1A that begins a character (a lead byte followed by 00 ends the
// text before the lead byte). The empty text, with nothing held, when the file cannot be opened for
// reading and writing or cannot be read; `outcome` says which. A file whose in-place save was cut short
// gets its last whole content back first (storage/save_paths.h).
Text ReadWholeFile(const Text& path, ReadOutcome& outcome);
Text ReadWholeFile(const Text& path);

// Replaces the whole file with `content`. Where a new file can stand in for it, the new content is
// written beside the file and renamed over it, so the file holds its old or its new content at every
// moment, whatever happens to the process or the disk; a file with a second name, or one that no new
// file can stand in for, is written in place behind a rollback copy (storage/save_paths.h). Either way
// the file keeps its owner, mode and attributes. A read-only file refuses the write.
WriteOutcome WriteWholeFile(const Text& path, std::string_view content);

// Releases every held file.
void CloseAllFiles();

// The path as the platform opens it: backslashes become slashes.
std::string NativePath(const Text& path);
