/*
 * Checks that a CallResolver settles a call at most once. Copies share one settlement, the first
 * resolve or reject wins even under concurrent calls, and dropping the last unsettled copy rejects
 * the call once with a fixed message.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "shell/core/ipc/command_call.h"

namespace shell {
namespace {

// Sixteen threads, each with its own copy, make 1000 mixed resolve and reject calls, yet the
// callback must run exactly once. The inner block destroys every copy before the count is read, so
// an extra rejection on drop would also be counted.
TEST(CallResolver, TheFirstSettlementWinsAcrossCopiesAndThreads) {
  std::atomic<int> settlements = 0;
  std::string winner;
  {
    const CallResolver resolver([&](CallResolver::Outcome outcome) {
      ++settlements;
      winner = std::holds_alternative<std::string>(outcome) ? "reject" : "resolve";
    });
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
      threads.emplace_back([copy = resolver, i] {
        for (int n = 0; n < 1000; ++n) {
          if ((i + n) % 2 == 0) {
            copy.resolve(Json(n));
          } else {
            copy.reject("no");
          }
        }
      });
    }
    for (auto& thread : threads) {
      thread.join();
    }
    EXPECT_TRUE(resolver.settled());
  }
  EXPECT_EQ(settlements, 1);
  EXPECT_FALSE(winner.empty());
}

TEST(CallResolver, ACallDroppedUnansweredIsRejectedOnce) {
  std::vector<CallResolver::Outcome> outcomes;
  {
    const CallResolver resolver(
        [&](CallResolver::Outcome outcome) { outcomes.push_back(outcome); });
    // Both the copy and the original are dropped unsettled, yet only one rejection arrives.
    const CallResolver copy = resolver;
  }
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<std::string>(outcomes[0]), "the call ended without an answer");
}

TEST(CallResolver, ASettledCallIsNotRejectedWhenDropped) {
  std::vector<CallResolver::Outcome> outcomes;
  {
    const CallResolver resolver(
        [&](CallResolver::Outcome outcome) { outcomes.push_back(outcome); });
    resolver.resolve(Json("done"));
  }
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<Json>(std::get<InvokeResponse>(outcomes[0])), Json("done"));
}

}  // namespace
}  // namespace shell
