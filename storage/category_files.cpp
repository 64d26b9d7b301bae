#include "storage/category_files.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "seam/app_state.h"
#include "storage/box_files.h"
#include "storage/category_claims.h"
#include "storage/file_access.h"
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

// The seed box and the result box with their files, and what the status line says after their saves.
struct CategoryBox {
  BoxFile file;
  SaveStatuses statuses;
};

CategoryBox SeedBox() {
  AppState& state = State();
  return {{Control::关键词编辑框, state.seedFilePath, state.seedUnsaved, state.seedUnread},
          {"  当前状态： 更新并保存了 种子关键词！", "  当前状态： 种子关键词 保存失败！",
           "  当前状态： 种子关键词文件 读取失败，不会保存！再点一次当前分类即可重新读取！"}};
}

// A save of the result box says nothing when it succeeds: a crawl saves it with every batch.
CategoryBox ResultBox() {
  AppState& state = State();
  return {{Control::一级结果框, state.resultFilePath, state.resultUnsaved, state.resultUnread},
          {nullptr, "  当前状态： 括展关键词 保存失败！",
           "  当前状态： 括展关键词文件 读取失败，不会保存！再点一次当前分类即可重新读取！"}};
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
  // Two copies on the same category would overwrite each other's lists: the other copy keeps it.
  if (!ClaimCategory(number)) {
    ShowMessage("这个分类已经在另一个打开的本工具窗口中使用！\r\n\r\n"
                "两个窗口同时使用同一个分类会互相覆盖关键词，请到那个窗口中操作，或者选择别的分类。",
                kButtonsOk, "分类正在使用中！");
    CheckControl(CategoryButton(CurrentCategory()));
    return;
  }
  AppState& state = State();
  state.seedFilePath = SeedFileOf(number);
  state.resultFilePath = ResultFileOf(number);
  LoadCategoryTexts();
}

void LoadCategoryTexts() {
  LoadBox(SeedBox().file);
  LoadBox(ResultBox().file);
  CloseAllFiles();
}

void SaveSeedText() {
  const CategoryBox seeds = SeedBox();
  SaveBoxAndReport(seeds.file, seeds.statuses);
}

void SaveResultText() {
  const CategoryBox results = ResultBox();
  SaveBoxAndReport(results.file, results.statuses);
}
