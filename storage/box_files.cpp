#include "storage/box_files.h"

#include <string_view>

#include "seam/surface.h"
#include "storage/file_access.h"
#include "text/line_breaks.h"

namespace {

// Progress lines replace the status line within a second, so the box itself says that its file does
// not hold it.
constexpr char kUnsavedMark[] = " 【未能保存！】";
constexpr char kUnreadMark[] = " 【未能读取！】";

void ShowMark(const BoxFile& file) {
  MarkControl(file.box, file.unread ? kUnreadMark : file.unsaved ? kUnsavedMark : "");
}

}  // namespace

// A file whose lines end in LF or CR alone (written by another program) shows with CR LF, one line a
// line, as a paste does; the file keeps its bytes until the box's next save writes what it shows.
Text ReadBoxText(const Text& path, ReadOutcome& outcome) {
  return WithCrLfLineBreaks(ReadWholeFile(path, outcome));
}

void LoadBox(const BoxFile& file) {
  ReadOutcome outcome = ReadOutcome::Missing;
  const Text text = ReadBoxText(file.path, outcome);
  const bool unread = outcome == ReadOutcome::Unreadable;
  const bool wasUnread = file.unread.exchange(unread);
  // A box that is not saved cannot fail a save: what another file did not hold is gone with its text.
  const bool wasUnsaved = unread && file.unsaved.exchange(false);
  if (wasUnread != unread || wasUnsaved) ShowMark(file);
  SetControlText(file.box, text);
}

BoxSave SaveBox(const BoxFile& file) {
  // The box does not show its file, whose list nobody could read (another program held it, the user may
  // not read it): written over it, the box would put its own text, most likely nothing, in the place of
  // that list.
  if (file.unread) return BoxSave::NotLoaded;
  WriteOutcome outcome = WriteOutcome::Failed;
  ReadControlText(file.box, [&](std::string_view text) { outcome = WriteWholeFile(file.path, text); });
  CloseAllFiles();
  const bool failed = outcome == WriteOutcome::Failed;
  if (file.unsaved.exchange(failed) != failed) ShowMark(file);
  return failed ? BoxSave::Failed : BoxSave::Saved;
}

void SaveBoxAndReport(const BoxFile& file, const SaveStatuses& statuses) {
  const char* status = nullptr;
  switch (SaveBox(file)) {
    case BoxSave::Saved:
      status = statuses.saved;
      break;
    case BoxSave::Failed:
      status = statuses.failed;
      break;
    case BoxSave::NotLoaded:
      status = statuses.notLoaded;
      break;
  }
  if (status != nullptr) SetStatus(status);
}
