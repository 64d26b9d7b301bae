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

ResultBoxSnapshot ReadResultBox() {
  // The count first: an edit between the two reads then counts as one made after the snapshot, which
  // leaves the box as it is rather than taking the user's text for a crawl's.
  ResultBoxSnapshot snapshot;
  snapshot.userEdits = UserEditCount(Control::一级结果框);
  snapshot.text = GetControlText(Control::一级结果框);
  return snapshot;
}

std::optional<std::int32_t> PutOutputInPlaceOf(const ResultBoxSnapshot& snapshot, const RefinedOutput& output) {
  std::optional<std::int32_t> lines;
  RunAsOneStep([&] {
    // Text typed at the end would look like a crawl's append and be joined onto the first output line.
    if (UserEditCount(Control::一级结果框) != snapshot.userEdits) return;
    Text added;
    bool unchanged = false;
    ReadControlText(Control::一级结果框, [&](std::string_view now) {
      unchanged = now.starts_with(snapshot.text);
      if (unchanged) added = now.substr(snapshot.text.size());
    });
    // Putting the output after another list would mix two categories.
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
