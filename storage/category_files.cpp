#include "storage/category_files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>

#include "seam/app_state.h"
#include "storage/file_access.h"
#include "text/line_breaks.h"
#include "text/numbers.h"
#include "seam/surface.h"

namespace {

Text CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return BytesToText(buffer);
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// The mark a box shows while its file does not hold it: progress lines replace the status line, the
// mark stays until a save succeeds.
constexpr char kUnsavedMark[] = " 【未能保存！】";

// Saves the box to its file and keeps its unsaved state and mark; true when the file holds the box. A
// refusal because the load holds the file is no failure: the file already holds what the box shows.
bool SaveBox(Control box, const Text& path, std::atomic<bool>& unsaved) {
  WriteOutcome outcome = WriteOutcome::Failed;
  ReadControlText(box, [&](std::string_view text) { outcome = WriteWholeFile(path, text); });
  CloseAllFiles();
  const bool failed = outcome == WriteOutcome::Failed;
  if (unsaved.exchange(failed) != failed) MarkControl(box, failed ? kUnsavedMark : "");
  return !failed;
}

}  // namespace

Text SeedFileIn(const Text& dataDirectory, int number) {
  return dataDirectory + "\\zz-" + FormatInteger(number) + ".txt";
}

Text ResultFileIn(const Text& dataDirectory, int number) {
  return dataDirectory + "\\jg-" + FormatInteger(number) + ".txt";
}

Text SeedFileOf(int number) {
  return SeedFileIn("data", number);
}

Text ResultFileOf(int number) {
  return ResultFileIn("data", number);
}

void InitialisePaths() {
  AppState& state = State();
  state.workingDirectory = CurrentDirectory();
  state.configFilePath = state.workingDirectory + "\\data\\vantor.txt";
  state.seedFilePath = state.workingDirectory + "\\data\\zz-1.txt";
  state.resultFilePath = state.workingDirectory + "\\data\\jg-1.txt";
}

void InitialisePathsIn(const Text& dataDirectory, int number) {
  AppState& state = State();
  state.workingDirectory = CurrentDirectory();
  state.configFilePath = dataDirectory + "\\vantor.txt";
  state.seedFilePath = SeedFileIn(dataDirectory, number);
  state.resultFilePath = ResultFileIn(dataDirectory, number);
}

int CurrentCategory() {
  // The paths are the only record of the current category: "...jg-N.txt".
  const Text& path = State().resultFilePath;
  const std::size_t number = path.rfind("jg-");
  return number == Text::npos ? 1 : ParseInteger(std::string_view(path).substr(number + 3));
}

void SelectCategory(int number) {
  AppState& state = State();
  state.seedFilePath = SeedFileOf(number);
  state.resultFilePath = ResultFileOf(number);
  LoadCategoryTexts();
}

Text ReadListFile(const Text& path) {
  return WithCrLfLineBreaks(ReadWholeFile(path));
}

// Each file stays held while its box is set, so the save that the box's change runs cannot rewrite a
// file that exists; a missing file is not held, and that save creates it empty. A file whose lines end in
// LF or CR alone (written by another program) shows with CR LF, one keyword a line, as a paste does; the
// file keeps its bytes until the box's next save writes what the box shows.
void LoadCategoryTexts() {
  AppState& state = State();
  SetControlText(Control::关键词编辑框, ReadListFile(state.seedFilePath));
  SetControlText(Control::一级结果框, ReadListFile(state.resultFilePath));
  CloseAllFiles();
}


void SaveSeedText() {
  const bool saved = SaveBox(Control::关键词编辑框, State().seedFilePath, State().seedUnsaved);
  SetStatus(saved ? "  当前状态： 更新并保存了 种子关键词！" : "  当前状态： 种子关键词 保存失败！");
}

void SaveResultText() {
  if (!SaveBox(Control::一级结果框, State().resultFilePath, State().resultUnsaved)) {
    SetStatus("  当前状态： 括展关键词 保存失败！");
  }
}
