#include "refine/result_box_output.h"

#include "text/line_list.h"
#include "ui/surface/surface.h"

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

std::int32_t PutOutputInPlaceOf(const Text& snapshot, const RefinedOutput& output) {
  std::int32_t lines = 0;
  RunAsOneStep([&] {
    Text added;
    ReadControlText(Control::一级结果框, [&](std::string_view now) {
      added = now.starts_with(snapshot) ? now.substr(snapshot.size()) : now;
    });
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
