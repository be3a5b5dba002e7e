// How often a window loads its page again after the page's process has ended, without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

#include "shell/gtk/page_recovery.h"

namespace {

using namespace std::chrono_literals;
using Outcome = shell::gtk::PageRecovery::Outcome;

// One row of the table: the ends to count, given as offsets from the first, and the outcome that
// the last count must give.
struct EndsCase {
  const char* name;
  std::vector<std::chrono::seconds> ends;  // since the first end
  Outcome last;
};
void PrintTo(const EndsCase& row, std::ostream* out) {
  *out << row.name;
}

class PageEnds : public testing::TestWithParam<EndsCase> {};

TEST_P(PageEnds, AreReloadedUntilThreeFallWithinAMinute) {
  shell::gtk::PageRecovery recovery;
  const auto start = shell::gtk::PageRecovery::Clock::now();
  Outcome outcome = Outcome::Reloaded;
  // Each end is counted at a time made from the row's offset rather than read from the clock, so
  // the rows run in no time; only the outcome of the last count is checked.
  for (const auto end : GetParam().ends) {
    outcome = recovery.count_end(start + end);
  }
  EXPECT_EQ(outcome, GetParam().last);
}

// {0s, 5s, 59s} puts three ends inside a minute, so the third gives up, while {0s, 30s, 60s} keeps
// reloading because its third end lands a full minute after the first; AfterGivingUp shows that a
// later end, even an hour on, still gives up.
INSTANTIATE_TEST_SUITE_P(
    Ends, PageEnds,
    testing::Values(EndsCase{"First", {0s}, Outcome::Reloaded},
                    EndsCase{"SecondWithinAMinute", {0s, 5s}, Outcome::Reloaded},
                    EndsCase{"ThirdWithinAMinute", {0s, 5s, 59s}, Outcome::GaveUp},
                    EndsCase{"ThirdAMinuteAfterTheFirst", {0s, 30s, 60s}, Outcome::Reloaded},
                    EndsCase{"SpreadOverHours", {0s, 61s, 122s, 183s, 244s}, Outcome::Reloaded},
                    EndsCase{"AfterGivingUp", {0s, 1s, 2s, 3600s}, Outcome::GaveUp}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
