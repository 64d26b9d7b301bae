#include "refine/result_box_output.h"

#include "text/line_list.h"
#include "seam/surface.h"

RefinedOutput JoinKeptLines(const std::vector<std::string_view>& lines, const std::vector<bool>& kept) {
  std::size_t size = 0;
  RefinedOutput output;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!kept[i]) continue;
    size += lines[i].size() + kLineBreak.size();
    ++output.lines;
  }
  output.text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!kept[i]) continue;
    output.text.append(lines[i]);
    output.text.append(kLineBreak);
  }
  return output;
}

std::optional<std::int32_t> PutOutputInPlaceOf(const Text& snapshot, const RefinedOutput& output) {
  std::optional<std::int32_t> lines;
  RunAsOneStep([&] {
    Text added;
    bool unchanged = false;
    ReadControlText(Control::一级结果框, [&](std::string_view now) {
      unchanged = now.starts_with(snapshot);
      if (unchanged) added = now.substr(snapshot.size());
    });
    // Putting the output after an edited or another list would double the list or mix two categories.
    if (!unchanged) return;
    if (added.empty()) {
      SetControlText(Control::一级结果框, output.text);
      lines = output.lines;
      return;
    }
    added += output.text;
    lines = static_cast<std::int32_t>(SplitTextViews(added, kLineBreak).size());
    SetControlText(Control::一级结果框, added);
  });
  return lines;
}

void ReportBoxChangedMeanwhile() {
  AppendStatus(" 处理期间结果框被改动了，这次的结果没有放进结果框！");
}
