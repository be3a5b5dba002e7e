/*
 * Checks how the shell turns a page's unsaved-work reports into logout holds on the session
 * backend. Each test builds a ShellHarness and drives it, either through the emit command carrying
 * the unsaved-work event or by calling the shell's hooks directly. It then compares the fake
 * backend's logout_holds record. That record is an ordered list: the hold text when a hold is
 * taken and "release main" when it is let go, so a report that repeats the current state must add
 * nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/core/services/event/event_hub.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The whole text the backend must receive when window main takes a hold; tests compare it exactly.
const std::string kHold = "hold main: 未保存の変更があります";

// The page's report, as its start-up script sends it from the window "main".
int report_unsaved_work(ShellHarness& harness, const Json& payload) {
  // Sends the event through the same emit command a page uses and waits for the call to settle;
  // 200 is the status of a well-formed boolean payload.
  return harness
      .call("plugin:event|emit",
            Json{{"event", std::string(kUnsavedWorkEvent)}, {"payload", payload}})
      ->wait()
      ->status;
}

TEST(LogoutHold, JoinsTheSessionAsTheConfiguredApplication) {
  ShellHarness harness;
  EXPECT_EQ(harness.backend().joined_session, harness.shell().configuration().identifier);
}

TEST(LogoutHold, FollowsThePagesUnsavedWorkOnceForEachChange) {
  ShellHarness harness;
  // Only three of the five reports change the state (true, then false, then true again), so
  // exactly three entries are expected.
  for (const bool unsaved : {true, true, false, false, true}) {
    ASSERT_EQ(report_unsaved_work(harness, unsaved), 200);
  }
  EXPECT_THAT(harness.backend().logout_holds, ElementsAre(kHold, "release main", kHold));
}

struct EndCase {
  std::string name;
  std::function<void(ShellHarness&)> end;
};

class LogoutHoldEnds : public ::testing::TestWithParam<EndCase> {};

// Whatever ends the page's unsaved work without a save lets the logout go: its text is gone.
TEST_P(LogoutHoldEnds, WithThePageOrTheWindow) {
  ShellHarness harness;
  ASSERT_EQ(report_unsaved_work(harness, true), 200);
  GetParam().end(harness);
  EXPECT_THAT(harness.backend().logout_holds, ElementsAre(kHold, "release main"));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LogoutHoldEnds,
    ::testing::Values(EndCase{"PageGone", [](ShellHarness& h) { h.shell().on_page_gone("main"); }},
                      EndCase{"WindowDestroyed",
                              [](ShellHarness& h) {
                                h.call("plugin:window|destroy", Json{{"label", "main"}})->wait();
                                h.backend().run_posted();
                              }}),
    [](const auto& info) { return info.param.name; });

TEST(LogoutHold, IsNotAskedForAWindowTheShellDoesNotHave) {
  ShellHarness harness;
  harness.shell().on_unsaved_work("other", true);
  EXPECT_THAT(harness.backend().logout_holds, IsEmpty());
}

TEST(LogoutHold, AnythingButTrueOrFalseIsRefused) {
  ShellHarness harness;
  // Null, a number, the string "true" and an object wrapping the flag are each refused while the
  // arguments are read, so no hold is asked for.
  for (const Json& payload : {Json(), Json(1), Json("true"), Json{{"unsaved", true}}}) {
    const auto answer = harness.call(
        "plugin:event|emit", Json{{"event", std::string(kUnsavedWorkEvent)}, {"payload", payload}});
    EXPECT_THAT(answer_text(*answer), HasSubstr("invalid args `payload` for command `emit`"))
        << payload.dump();
  }
  EXPECT_THAT(harness.backend().logout_holds, IsEmpty());
}

}  // namespace
}  // namespace shell::testing
