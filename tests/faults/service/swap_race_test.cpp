// A local process swaps a folder in the home folder and a link to a folder outside it, as fast as
// it can, while the page reads, writes and lists beneath that folder: whatever the timing, the
// service answers only from the folder it judged and writes only there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto kRaceTime = std::chrono::seconds(3);
// On a loaded machine few rounds fit in the race time, and in each the swap may turn every call
// away: the race then goes on until a call got through, for at most this many rounds.
constexpr int kMostRounds = 100'000;

TEST(SwapRace, NothingOutsideTheReachIsReadListedOrWritten) {
  ShellHarness harness;
  const fs::path inside = harness.home() / "novel";
  const fs::path swapped_in = harness.home() / "novel-swap";
  const fs::path outside = harness.outside() / "novel";
  fs::create_directory(inside);
  fs::create_directory(outside);
  // Read, never written.
  write_file(inside / "read.txt", "inside");
  write_file(outside / "read.txt", "outside");
  write_file(outside / "chapter.txt", "outside");
  write_file(outside / "only-outside.txt", "outside");
  fs::create_directory_symlink(outside, swapped_in);
  const std::vector<std::string> outside_names = names_in(outside);

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      ::renameat2(AT_FDCWD, inside.c_str(), AT_FDCWD, swapped_in.c_str(), RENAME_EXCHANGE);
    }
  });

  int reads = 0, listings = 0, writes = 0;
  int outside_reads = 0, outside_listings = 0;
  const std::string text = "written";
  const auto end = std::chrono::steady_clock::now() + kRaceTime;
  const auto racing = [&](int round) {
    return round < kMostRounds &&
           (std::chrono::steady_clock::now() < end || reads + listings + writes == 0);
  };
  for (int round = 0; racing(round); ++round) {
    const auto read =
        harness.call("plugin:fs|read_text_file", Json{{"path", (inside / "read.txt").string()}});
    if (read->wait()->status == 200) {
      ++reads;
      outside_reads += answer_text(*read) != "inside";
    }
    const auto listing = harness.call("plugin:fs|read_dir", Json{{"path", inside.string()}});
    if (listing->wait()->status == 200) {
      ++listings;
      outside_listings += answer_text(*listing).find("only-outside.txt") != std::string::npos;
    }
    const fs::path written = inside / (round % 2 == 0 ? "chapter.txt" : "new.txt");
    const auto write = harness.call("plugin:fs|write_text_file", Bytes(text.begin(), text.end()),
                                    path_header(written));
    writes += write->wait()->status == 200;
  }
  stop = true;
  swapper.join();

  std::printf("%d reads, %d listings and %d writes got through while swapped\n", reads, listings,
              writes);
  EXPECT_EQ(outside_reads, 0);
  EXPECT_EQ(outside_listings, 0);
  EXPECT_EQ(names_in(outside), outside_names) << "a file was created outside";
  EXPECT_EQ(read_file(outside / "chapter.txt"), "outside");
  // The race was run at all: some calls found the folder in its place.
  EXPECT_GT(reads + listings + writes, 0);
}

}  // namespace
}  // namespace shell::testing
