#include "ui/main_window_handlers.h"

#include <string_view>
#include <utility>

#include "seam/app_state.h"
#include "storage/category_claims.h"
#include "storage/category_files.h"
#include "storage/configuration.h"
#include "storage/file_access.h"
#include "seam/surface.h"

namespace {

const std::pair<Control, const char*> kBalloonTips[] = {
    {Control::层次标签, "一般情况下选择1-2层即可抓取很多了！"},
    {Control::延时标签, "这是和谷歌 官方系统网站的 链接延时设置\r\n\r\n1000=1秒，一般的网速 2-5秒比较合适！"},
    {Control::软件配置, "此功能用于设制二十项关键词分类的名称等！"},
    {Control::结果提纯, "分析抓取到的结果\r\n\r\n未包含种子关键词的将被过虑删除！"},
    {Control::去除重复, "分析抓取到的结果，过虑重复的括展关键词！"},
    {Control::开始抓取, "开始按照预设的种子进行抓取工作"},
    {Control::关键词编辑框, "在此录入种子关键词\r\n\r\n一行一个！"},
    {Control::一级结果框, "鼠标左键双击，即可复制内容！"},
    {Control::简单超文本框, "点击下载更多实用软件！"},
};

struct BoxTexts {
  const char* copied;
  const char* copiedStatus;
  const char* failedStatus;
  const char* hint;
};

BoxTexts TextsOf(Control box) {
  if (box == Control::关键词编辑框) {
    return {"已经将 种子关键词结果 存放在剪切版中", "  当前状态： 剪切 种子关键词到剪切版 成功！",
            "  当前状态： 剪切 种子键词到剪切版 失败！",
            "  当前状态： 双击此处 即可复制 种子关键词的内容 ！"};
  }
  return {"已经将 括展关键词结果 存放在剪切版中", "  当前状态： 剪切 括展关键词到剪切版 成功！",
          "  当前状态： 剪切 括展关键词到剪切版 失败！",
          "  当前状态： 双击此处、即可复制、已经抓取到的、这些括展关键词、的内容 ！"};
}

}  // namespace

void InitialiseMainWindow() {
  InitialisePaths();
  SetStatus("  当前状态： 欢迎使用Talvern Ornivex工具，系统已经启动完毕！");
  for (const auto& [control, tip] : kBalloonTips) AttachTooltip(control, tip);
  LoadConfiguration();
  // The category that this copy claimed at start: the first that no other running copy shows.
  const int category = ClaimedCategory();
  if (category > 1) {
    CheckControl(CategoryButton(category));
    SelectCategory(category);
  } else {
    LoadCategoryTexts();
  }
  CloseAllFiles();
}

void CopyBoxToClipboard(Control box) {
  BoxTexts texts = TextsOf(box);
  if (CopyToClipboard(GetControlText(box))) {
    ShowMessage(texts.copied, kButtonsOk, "剪切关键词成功！");
    SetStatus(texts.copiedStatus);
    return;
  }
  ShowMessage("没有剪切成功", kButtonsOk, "没有剪切成功！");
  SetStatus(texts.failedStatus);
}

void ShowBoxHint(Control box) {
  SetStatus(TextsOf(box).hint);
}

namespace {

bool HoldsText(Control box) {
  bool holdsText = false;
  ReadControlText(box, [&](std::string_view text) { holdsText = !text.empty(); });
  return holdsText;
}

}  // namespace

namespace {

// Saves a box whose file does not hold it once more; what is still unsaved and holds text, to name in
// a question, or the empty text when nothing would be lost. A box whose file could not be read is
// neither saved nor asked about: it was never the file's list, and the file keeps that list.
Text WhatWouldBeLost() {
  AppState& state = State();
  if (state.seedUnsaved) SaveSeedText();
  if (state.resultUnsaved) SaveResultText();
  const bool seedsLost = state.seedUnsaved && HoldsText(Control::关键词编辑框);
  const bool resultsLost = state.resultUnsaved && HoldsText(Control::一级结果框);
  if (seedsLost && resultsLost) return "种子关键词和括展关键词";
  if (seedsLost) return "种子关键词";
  return resultsLost ? "括展关键词" : "";
}

Text LossQuestion(const Text& what, const Text& doing) {
  return what + " 还没有保存到文件中（磁盘已满或没有写入权限），刚才又试了一次，还是没有保存成功。\r\n\r\n现在" +
         doing + "的话，这些内容将会丢失！\r\n\r\n确定要" + doing + "吗？";
}

}  // namespace

bool ConfirmCloseMainWindow() {
  const Text lost = WhatWouldBeLost();
  if (lost.empty()) return true;
  return ShowMessage(LossQuestion(lost, "关闭软件"), kButtonsYesNo, "关键词没有保存！") == kAnswerYes;
}

bool ConfirmLeavingCategory() {
  const Text lost = WhatWouldBeLost();
  if (lost.empty() || ShowMessage(LossQuestion(lost, "切换分类"), kButtonsYesNo, "关键词没有保存！") == kAnswerYes)
    return true;
  CheckControl(CategoryButton(CurrentCategory()));
  return false;
}

void ReportEveryCategoryClaimed() {
  ShowMessage("这个目录下 data 数据目录中的二十个分类，都已经在别的打开的本工具窗口中使用了！\r\n\r\n"
              "同一个分类同时使用会互相覆盖关键词，请使用已经打开的窗口。",
              kButtonsOk, "本工具已经在运行！");
}
