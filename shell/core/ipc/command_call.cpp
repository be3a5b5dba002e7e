/*
 * Gives each call one answer channel, shared by every copy through a single State. resolve and
 * reject both go through take(), which hands the settle function out under the mutex only the
 * first time. The settle function then runs after the lock is released. When the last copy is
 * destroyed without a settlement, State's destructor sends the dropped-call text instead.
 */
#include "shell/core/ipc/command_call.h"

#include <mutex>
#include <utility>

namespace shell {

namespace {
constexpr const char* kDroppedCallText = "the call ended without an answer";
}

struct CallResolver::State {
  explicit State(Settle settle_fn) : settle(std::move(settle_fn)) {}

  // A call that nobody answered still gets an answer, once.
  ~State() {
    // No lock here: the destructor runs only once no resolver refers to the state. An empty settle
    // function is skipped.
    if (!settled && settle) {
      settle(Outcome{std::string(kDroppedCallText)});
    }
  }

  // Takes the settle function exactly once; later callers get nothing.
  Settle take() {
    std::lock_guard lock(mutex);
    if (settled) {
      return {};
    }
    settled = true;
    return std::move(settle);
  }

  std::mutex mutex;
  bool settled = false;
  Settle settle;
};

CallResolver::CallResolver(Settle settle) : m_state(std::make_shared<State>(std::move(settle))) {}

void CallResolver::resolve(InvokeResponse value) const {
  // The lock is already released at this point, so a settle function that calls settled() on this
  // resolver cannot deadlock.
  if (Settle settle = m_state->take()) {
    settle(Outcome{std::move(value)});
  }
}

void CallResolver::reject(std::string message) const {
  if (Settle settle = m_state->take()) {
    settle(Outcome{std::move(message)});
  }
}

// Turns true as soon as take() runs, before the settle function has finished.
bool CallResolver::settled() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->settled;
}

}  // namespace shell
