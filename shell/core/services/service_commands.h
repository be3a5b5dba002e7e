#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/core/acl/call_reach.h"
#include "shell/core/ipc/call_arguments.h"
#include "shell/core/ipc/command_call.h"
#include "shell/core/result.h"

namespace shell {

// Where a command runs: on the main thread (window, event and dialog work, which must stay there
// and never block), or on the worker pool (anything that touches the disk).
enum class RunOn { MainThread, WorkerPool };

// One granted call as a service command receives it.
struct CommandRequest {
  std::string command;  // the name after the "|"
  InvokeBody body;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string window_label;
  std::string webview_label;
  CallResolver resolver;
  // The file-system reach that judges the call's paths; none refuses every path.
  std::optional<CallReach> reach;
};

using CommandHandler = std::function<void(CommandRequest&)>;

struct ServiceCommand {
  std::string_view name;
  RunOn run_on;
  CommandHandler handler;
};

// A command whose arguments are read before its handler runs. `Arguments` is a small struct with
// `static Result<Arguments> read(const CallArguments&)`, or `read(const CallArguments&, const
// CommandRequest&)` when it needs the call's headers, raw body or reach; a call whose arguments do
// not read is rejected with the reader's error, so `handler(request, arguments)` sees only checked
// values.
template <class Arguments, class Handler>
ServiceCommand typed_command(std::string_view name, RunOn run_on, Handler handler) {
  return ServiceCommand{name, run_on, [handler = std::move(handler)](CommandRequest& request) {
                          const CallArguments call(request.body, request.command);
                          auto arguments = [&] {
                            if constexpr (requires { Arguments::read(call, request); }) {
                              return Arguments::read(call, request);
                            } else {
                              return Arguments::read(call);
                            }
                          }();
                          if (!arguments) {
                            return request.resolver.reject(arguments.error().message);
                          }
                          handler(request, std::move(arguments).value());
                        }};
}

// The commands of one service, found by name. A table that names a command twice is refused.
class ServiceCommandTable {
 public:
  ServiceCommandTable() = default;
  static Result<ServiceCommandTable> build(std::string_view service,
                                           std::vector<ServiceCommand> commands);

  const ServiceCommand* find(std::string_view name) const;

 private:
  explicit ServiceCommandTable(std::vector<ServiceCommand> commands)
      : m_commands(std::move(commands)) {}

  std::vector<ServiceCommand> m_commands;
};

}  // namespace shell
