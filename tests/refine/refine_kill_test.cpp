// A program killed while it refines a large result box: the result file holds the old list or the new
// one, never an empty or a partial one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "refine/purify_results.h"
#include "refine/remove_duplicates.h"
#include "seam/app_state.h"
#include "storage/category_files.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_surface.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// 100,000 keywords, a third of them repeated, each line followed by CR LF.
Text LargeResultList() {
  Text text;
  std::mt19937 random(777);
  std::uniform_int_distribution<int> keyword(0, 66'000);
  for (int line = 0; line < 100'000; ++line) text += "keyword " + std::to_string(keyword(random)) + "\r\n";
  return text;
}

bool TemporaryFileIn(const std::filesystem::path& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().starts_with(".jg-1.txt.")) return true;
  }
  return false;
}

struct Command {
  const char* name;
  void (*run)();
  Text (*output)(const Text& seeds, const Text& results);
};

Text Deduplicated(const Text&, const Text& results) {
  return DeduplicatedText(results);
}

// Kills a program that refines the same large box over and over, at moments spread over one round, and
// counts what the result file holds after each kill.
void ExpectOldOrNewAfterEveryKill(const Command& command) {
  const Text old = LargeResultList();
  const Text seeds = "keyword 1\r\n";
  TempDir dir;
  ScopedCurrentDirectory current(dir.path());
  std::filesystem::create_directory(dir.path() / "data");
  std::mt19937 random(4242);

  constexpr int kKills = 110;
  {
    const Text refined = command.output(seeds, old);
    int asOld = 0;
    int asNew = 0;
    int other = 0;
    int insideASave = 0;
    // How long one round of the child takes: the kills spread over it.
    std::chrono::microseconds round{0};
    for (int kill = 0; kill < kKills; ++kill) {
      dir.Write("data/jg-1.txt", old);
      {
        // A program whose user pasted the old list and pressed the button, again and again.
        ChildProcess program([&](ChildProcess& self) {
          MemorySurface surface([](Control control, UiEvent event) {
            if (control == Control::一级结果框 && event == UiEvent::TextChanged) SaveResultText();
          });
          InstallSurface(&surface);
          surface.Run(InitialisePaths);
          surface.UserEdit(Control::关键词编辑框, seeds);
          self.Signal();
          for (;;) {
            surface.UserEdit(Control::一级结果框, old);
            command.run();
            if (kill == 0) self.Signal();
          }
        });
        ASSERT_TRUE(program.Await());
        if (kill == 0) {
          const auto ready = std::chrono::steady_clock::now();
          ASSERT_TRUE(program.Await(30s));
          round = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - ready);
        } else {
          std::uniform_int_distribution<long long> delay(0, 2 * round.count());
          std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        }
        program.Kill();
      }
      insideASave += TemporaryFileIn(dir.path() / "data");
      const std::string file = dir.Read("data/jg-1.txt");
      if (file == old) {
        ++asOld;
      } else if (file == refined) {
        ++asNew;
      } else {
        ++other;
      }
    }
    std::printf("%s: %d kills (one round %lld ms): old list %d, new list %d, other %d; %d inside a save\n",
                command.name, kKills, static_cast<long long>(round.count() / 1000), asOld, asNew, other,
                insideASave);
    EXPECT_EQ(other, 0);
    EXPECT_GT(insideASave, 0) << "no kill landed inside a save";
    EXPECT_GT(asOld, 0);
    EXPECT_GT(asNew, 0);
  }
}

TEST(RefineKill, AKillDuringRemoveDuplicatesLeavesTheOldOrTheNewList) {
  ExpectOldOrNewAfterEveryKill({"去除重复", RemoveDuplicates, Deduplicated});
}

TEST(RefineKill, AKillDuringPurifyResultsLeavesTheOldOrTheNewList) {
  ExpectOldOrNewAfterEveryKill({"结果提纯", PurifyResults, PurifiedText});
}

}  // namespace
