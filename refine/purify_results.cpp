#include "refine/purify_results.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "refine/result_box_output.h"
#include "refine/seed_matcher.h"
#include "text/line_list.h"
#include "text/numbers.h"
#include "seam/surface.h"
#include "seam/workers.h"

namespace {

// Each result line that contains a seed, followed by CR LF, in the order of the results. Repeated lines
// are tested one by one and stay repeated.
RefinedOutput KeptLines(const std::vector<std::string_view>& seeds,
                        const std::vector<std::string_view>& results) {
  SeedMatcher matcher(seeds);
  std::vector<bool> kept(results.size(), false);
  for (std::size_t i = 0; i < results.size(); ++i) kept[i] = matcher.ContainsAnySeed(results[i]);
  return JoinKeptLines(results, kept);
}

}  // namespace

void StartPurifyResults() {
  // A worker that cannot be started runs nothing; the button can be pressed again.
  StartWorker(PurifyResults);
}

void PurifyResults() {
  // The seeds are this run's own copy: edits to the seed box during the run do not reach it.
  Text seedText = GetControlText(Control::关键词编辑框);
  std::vector<std::string_view> seeds = SplitTextViews(seedText, kLineBreak);
  const ResultBoxSnapshot snapshot = ReadResultBox();
  std::vector<std::string_view> results = SplitTextViews(snapshot.text, kLineBreak);
  SetStatus("  现在开始对 " + FormatInteger(static_cast<std::int32_t>(results.size())) +
            "行 关键词进行提纯操作，对比种子有 " + FormatInteger(static_cast<std::int32_t>(seeds.size())) +
            " 个，");
  const RefinedOutput output = KeptLines(seeds, results);
  results = {};
  const std::optional<std::int32_t> remaining = PutOutputInPlaceOf(snapshot, output);
  if (!remaining) {
    ReportBoxChangedMeanwhile();
    return;
  }
  AppendStatus(" 提纯完成，现在还有 " + FormatInteger(*remaining) + " 个结果关键词！");
}

Text PurifiedText(const Text& seedText, const Text& resultText) {
  return KeptLines(SplitTextViews(seedText, kLineBreak), SplitTextViews(resultText, kLineBreak)).text;
}
