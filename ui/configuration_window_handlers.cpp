#include "ui/configuration_window_handlers.h"

#include "seam/app_state.h"
#include "storage/box_files.h"
#include "storage/configuration.h"
#include "storage/file_access.h"
#include "text/numbers.h"
#include "seam/surface.h"

namespace {

BoxFile ConfigurationBox() {
  AppState& state = State();
  return {Control::配制编辑框, state.configFilePath, state.configurationUnsaved, state.configurationUnread};
}

// What the closing window says instead of counting the file's lines when its box did not reach the
// file; false when the file holds the box.
bool ReportBoxNotInFile() {
  AppState& state = State();
  if (state.configurationUnread) {
    ShowMessage("配制文件没有读取成功（被别的程序占用或没有读写权限），这个窗口里的内容没有保存到配制文件中！"
                "\r\n\r\n配制文件保持原来的内容。",
                kButtonsOk, "配制文件没有读取成功！");
    return true;
  }
  // One more try, as closing the main window tries once more for its boxes.
  if (!state.configurationUnsaved || SaveBox(ConfigurationBox()) == BoxSave::Saved) return false;
  ShowMessage("配制文件 保存失败（磁盘已满或没有写入权限），刚才又试了一次，还是没有保存成功！"
              "\r\n\r\n这次的修改没有保存到配制文件中！",
              kButtonsOk, "配制文件没有保存！");
  return true;
}

}  // namespace

void LoadConfigurationText() {
  AttachTooltip(Control::配制编辑框, "修改后关闭自动保存\r\n\r\n千万要随意修改否则程序会出错！");
  // The window is new: no mark shows yet, whatever the last one showed.
  State().configurationUnsaved = false;
  State().configurationUnread = false;
  LoadBox(ConfigurationBox());
  CloseAllFiles();
}

void SaveConfigurationText() {
  // The window has no status line of its own: the main window's, beside it, says why the box is marked.
  SaveBoxAndReport(ConfigurationBox(), {nullptr, "  当前状态： 配制文件 保存失败！",
                                        "  当前状态： 配制文件 读取失败，不会保存！"});
}

void CheckConfigurationLines() {
  if (ReportBoxNotInFile()) return;
  // The file is counted, not the box: the file is what the next start-up reads.
  ReadOutcome outcome;
  const int lines = ConfigurationLineCount(outcome);
  if (lines == kConfigurationLines) {
    ShowMessage("配制文件已经保存！\r\n\r\n重启软件即可生效！", kButtonsOk, "配制文件保存成功！");
    return;
  }
  Text text = "配制文件的 正确行数是 23 行！\r\n\r\n现在是 ";
  text += '"';
  text += FormatInteger(lines);
  text += '"';
  text += "行！【看一下是否有空行】\r\n\r\n如果你现在重启软件的话，将会产生不可预知的错误，建议您立即重设！";
  ShowMessage(text, kButtonsYesNoCancel, "配制文件的 行数不对！");
}
