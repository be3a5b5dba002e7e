#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "shell/core/values/call_body.h"

namespace shell {

// The answer channel of one call. Copies share one channel; the first settlement wins and every
// later one is ignored, so a call is settled exactly once. Safe to settle from any thread. When the
// last copy goes away unsettled, the call is rejected, so that no page call is left hanging.
class CallResolver {
 public:
  using Outcome = std::variant<InvokeResponse, std::string /* error text */>;
  using Settle = std::function<void(Outcome)>;

  explicit CallResolver(Settle settle);

  void resolve(InvokeResponse value) const;
  void reject(std::string message) const;
  bool settled() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

// One call from the page, as the shell's bridge delivered it.
struct CommandCall {
  std::string command;  // a CommandKey ("plugin:fs|read_dir") or a name of the program's own
  InvokeBody body;
  std::map<std::string, std::string> headers;  // lower-case names
  CallResolver resolver;
};

}  // namespace shell
