#include "storage/configuration.h"

#include <cstddef>
#include <cstdint>

#include "seam/app_state.h"
#include "storage/file_access.h"
#include "text/line_breaks.h"
#include "text/line_list.h"
#include "text/numbers.h"
#include "seam/controls.h"
#include "seam/surface.h"

namespace {

// Line 3 is never read; lines 4 to 23 are the captions of 分类1 to 分类20.
constexpr std::size_t kFirstCaptionLine = 4;

// A configuration written with LF or CR alone has its 23 lines all the same.
LineList ReadConfigurationLines(ReadOutcome& outcome) {
  return SplitText(WithCrLfLineBreaks(ReadWholeFile(State().configFilePath, outcome)), kLineBreak);
}

Text LineOrEmpty(const LineList& lines, std::size_t lineNumber) {
  return lineNumber <= lines.size() ? lines[lineNumber - 1] : Text();
}

// "更新为" with the value when the file took it; otherwise the failure, as the boxes report theirs.
Text ChoiceStatus(const Text& prefix, std::int32_t value, bool written) {
  if (!written) return prefix + "保存失败！";
  const Text quote(1, static_cast<char>(34));
  return prefix + "更新为 " + quote + FormatInteger(value) + quote + " ！";
}

// The combo boxes show what the crawl uses.
void ShowDepthAndDelay() {
  SetControlText(Control::层次组合框, State().depthText.Get());
  SetControlText(Control::延时组合框, State().delayText.Get());
}

}  // namespace

int ConfigurationLineCount(ReadOutcome& outcome) {
  const auto lines = static_cast<int>(ReadConfigurationLines(outcome).size());
  CloseAllFiles();
  return lines;
}

void LoadConfiguration() {
  ReadOutcome outcome;
  LoadConfiguration(outcome);
}

int LoadConfiguration(ReadOutcome& outcome) {
  AppState& state = State();
  const LineList lines = ReadConfigurationLines(outcome);
  state.depthText.Set(LineOrEmpty(lines, 1));
  state.delayText.Set(LineOrEmpty(lines, 2));
  ShowDepthAndDelay();
  // A shortened file gives no caption for the buttons past its end: they keep the caption they show,
  // so every button still has one.
  for (int number = 1; number <= kCategoryCount; ++number) {
    const std::size_t lineNumber = kFirstCaptionLine + static_cast<std::size_t>(number) - 1;
    if (lineNumber > lines.size()) break;
    SetControlCaption(CategoryButton(number), lines[lineNumber - 1]);
  }
  CloseAllFiles();
  return static_cast<int>(lines.size());
}

bool UpdateConfigurationLine(int lineNumber, int value) {
  ReadOutcome outcome;
  const LineList lines = ReadConfigurationLines(outcome);
  // The write would be refused while the read still holds the file.
  CloseAllFiles();
  // Lines that could not be read are not the file's: written back, they would put an empty file in its
  // place. The loaded configuration stays, and the combo boxes show it again instead of the choice.
  if (outcome == ReadOutcome::Unreadable) {
    ShowDepthAndDelay();
    return false;
  }
  Text content;
  for (std::size_t i = 1; i <= lines.size(); ++i) {
    content += static_cast<int>(i) == lineNumber ? FormatInteger(value) : lines[i - 1];
    content += kLineBreak;
  }
  const bool written = WriteWholeFile(State().configFilePath, content) == WriteOutcome::Written;
  LoadConfiguration();
  CloseAllFiles();
  return written;
}

void ApplyDepthChoice() {
  const std::int32_t depth = ParseInteger(GetSelectedText(Control::层次组合框));
  const bool written = UpdateConfigurationLine(1, depth);
  SetStatus(ChoiceStatus("  当前状态： 种子关键词括展深度 ", depth, written));
  CloseAllFiles();
}

void ApplyDelayChoice() {
  const std::int32_t delay = ParseInteger(GetSelectedText(Control::延时组合框));
  const bool written = UpdateConfigurationLine(2, delay);
  SetStatus(ChoiceStatus("  当前状态： 和淘宝官方系统链接的延时处理时间 ", delay, written));
  CloseAllFiles();
}
