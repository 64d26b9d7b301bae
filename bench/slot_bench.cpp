// A level slot as a deep crawl fills it: batches of 30 keywords go in one after the other, then the
// next level takes the slot's text once. Beside it, the same with each batch put in front of the slot's
// text by building a new text, as the slot once did, whose cost grows with the square of the slot.

#include <benchmark/benchmark.h>

#include <string>

#include "crawl/level_crawl.h"
#include "text/line_list.h"

namespace {

Text Batch(int number) {
  Text batch;
  for (int i = 0; i < 30; ++i) batch += "related keyword " + std::to_string(number) + " " + std::to_string(i) + "\r\n";
  return batch;
}

void FillAndRead(benchmark::State& state) {
  const int batches = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CrawlSlots crawl;
    for (int b = 0; b < batches; ++b) PutInFront(crawl, 1, Batch(b));
    benchmark::DoNotOptimize(SlotText(crawl, 1));
  }
}

void BaselineBuildInFront(benchmark::State& state) {
  const int batches = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Text slot;
    for (int b = 0; b < batches; ++b) slot = Batch(b) + Text(kLineBreak) + slot;
    benchmark::DoNotOptimize(slot);
  }
}

BENCHMARK(FillAndRead)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineBuildInFront)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
