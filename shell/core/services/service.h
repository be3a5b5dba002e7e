#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/ipc/command_call.h"
#include "shell/core/result.h"

namespace shell {

class ServiceHost;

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
};

using CommandHandler = std::function<void(CommandRequest&)>;

struct ServiceCommand {
  std::string_view name;
  RunOn run_on;
  CommandHandler handler;
};

// A named service of the shell with its commands in one table. Set up once, when the shell is
// built; its commands run from then on.
class Service {
 public:
  explicit Service(std::string name) : m_name(std::move(name)) {}
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  const std::string& name() const { return m_name; }

  // Scripts the shell injects into every page after the page API scripts.
  virtual std::vector<std::string_view> page_scripts() const { return {}; }

  // The service's setup step: keeps the host, then runs the service's own initialisation.
  Result<void> setup(ServiceHost& host) {
    m_host = &host;
    return initialize();
  }

  const ServiceCommand* find_command(std::string_view command) const;

 protected:
  virtual Result<void> initialize() { return {}; }
  void define_commands(std::vector<ServiceCommand> table) { m_commands = std::move(table); }
  // Valid once the service is set up.
  ServiceHost& host() const { return *m_host; }

 private:
  std::string m_name;
  std::vector<ServiceCommand> m_commands;
  ServiceHost* m_host = nullptr;
};

}  // namespace shell
