// ExtractRelatedSearches on a 1 MiB results page (block near its end, or none) and on 8 MiB pages made to
// be as slow as possible for a regular-expression search: a block marker repeated with no block end
// after it, and a link opening repeated with no link end, each plain and with half an end after every
// repetition. Baselines in the same run: a plain search of the page for the block's marker, and the
// plain Boost search over the whole rest of the page (one run each on the 8 MiB pages, where it takes
// seconds).

#include <benchmark/benchmark.h>

#include <string>

#include "crawl/related_searches.h"
#include "tests/support/gbk.h"
#include "tests/support/plain_extraction.h"

namespace {

constexpr std::size_t kResultsPageBytes = 1024 * 1024;
constexpr std::size_t kHostilePageBytes = 8 * 1024 * 1024;

struct Page {
  Text text;
  bool found = false;
  std::size_t keywords = 0;
};

// Result markup repeated up to the size, then (optionally) the block with ten links and the footer.
Page ResultsPage(bool withBlock) {
  const std::string result = Gbk(
      "<div class=\"g\"><h3 class=\"r\"><a href=\"http://shop.example/p\" class=\"l\">手机大全</a></h3>\r\n"
      "<div class=\"s\">最新手机报价、参数与评测。</div></div>\r\n");
  std::string block = Gbk("<div id=\"brs\"><h3>相关搜索</h3><table><tr>");
  for (int i = 0; i < 10; ++i)
    block += Gbk("<td><a href=\"/search?q=") + std::to_string(i) + Gbk("\" X\">手机报价</a></td>");
  block += "</tr></table></div></div>";
  const std::string footer = "<div id=\"foot\"></div></body></html>";
  Page page{Text(), withBlock, withBlock ? 10u : 0u};
  while (page.text.size() + result.size() + block.size() + footer.size() < kResultsPageBytes)
    page.text += result;
  if (withBlock) page.text += block;
  page.text += footer;
  return page;
}

Text Repeated(Text text, const std::string& unit, const std::string& tail) {
  while (text.size() + unit.size() + tail.size() <= kHostilePageBytes) text += unit;
  return text + tail;
}

// 相关搜索 over and over, and never "</div></div>".
Page RepeatedMarker(const std::string& after) {
  return Page{Repeated("", Gbk("相关搜索") + after, ""), false, 0};
}

// A block with one link, then "X_>" over and over without "</a>", then the block's end.
Page OpenLinks(const std::string& after) {
  return Page{Repeated(Gbk("相关搜索<a X\">手机</a>"), "X_>" + after, "</div></div>"), true, 1};
}

template <typename Extract>
void Run(benchmark::State& state, const Page& page, Extract extract) {
  for (auto _ : state) {
    RelatedSearches related = extract(page.text);
    if (related.found != page.found || related.keywords.size() != page.keywords) {
      state.SkipWithError("unexpected extraction result");
      break;
    }
    benchmark::DoNotOptimize(related);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.text.size()));
}

void FindMarker(benchmark::State& state) {
  const Text page = ResultsPage(true).text;
  const std::string marker = Gbk("相关搜索");
  for (auto _ : state) benchmark::DoNotOptimize(page.find(marker));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

struct PageKind {
  const char* name;
  Page (*make)();
  benchmark::TimeUnit unit;
  bool slowBaseline;  // the plain search takes seconds: one run only
};

const PageKind kPages[] = {
    {"block_near_end_1MiB", [] { return ResultsPage(true); }, benchmark::kMicrosecond, false},
    {"no_block_1MiB", [] { return ResultsPage(false); }, benchmark::kMicrosecond, false},
    {"marker_repeated_8MiB", [] { return RepeatedMarker(""); }, benchmark::kMillisecond, true},
    {"marker_and_half_end_repeated_8MiB", [] { return RepeatedMarker("</div>"); }, benchmark::kMillisecond,
     true},
    {"link_opening_repeated_8MiB", [] { return OpenLinks(""); }, benchmark::kMillisecond, true},
    {"link_opening_and_half_end_repeated_8MiB", [] { return OpenLinks("</a"); }, benchmark::kMillisecond,
     true},
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_FindMarker", FindMarker)->Unit(benchmark::kMicrosecond);
  for (const PageKind& kind : kPages) {
    const std::string name = kind.name;
    benchmark::RegisterBenchmark(("BM_Extract/" + name).c_str(), [kind](benchmark::State& state) {
      Run(state, kind.make(), [](const Text& text) { return ExtractRelatedSearches(text); });
    })->Unit(kind.unit);
    auto* baseline =
        benchmark::RegisterBenchmark(("BM_PlainSearch/" + name).c_str(), [kind](benchmark::State& state) {
          Run(state, kind.make(), [](const Text& text) { return ExtractWithPlainSearch(text).related; });
        });
    baseline->Unit(kind.unit);
    if (kind.slowBaseline) baseline->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
