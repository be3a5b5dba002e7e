#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/app/service_registry.h"
#include "shell/core/app/shell.h"
#include "shell/core/app/shell_settings.h"
#include "shell/core/context/app_context.h"
#include "shell/core/platform/backend.h"
#include "shell/core/result.h"

namespace shell {

// Collects what a program hands to the shell: its services, its command handler and its setup
// hook. Creating it draws the run's invoke key and prepares the page bridge.
class Builder {
 public:
  // Fails only when the system's random source does.
  static Result<Builder> create();

  // Registers a service; a later registration of the same name replaces the earlier one and
  // takes the last position. Fails for a name the shell keeps for its own services.
  Result<void> register_service(std::unique_ptr<Service> service);
  // Replaces the default handler, which handles no command.
  void set_command_handler(ProgramCommandHandler handler);
  // Replaces the default hook, which does nothing and succeeds.
  void set_setup_hook(SetupHook hook);
  void set_settings(ShellSettings settings);

  const std::string& invoke_key() const { return m_bridge.invoke_key; }
  std::vector<std::string_view> service_names() const { return m_services.names(); }

  // Builds the shell's state from the context: connects the backend, registers and sets up the
  // core services, the data channel and then the program's services in registration order.
  Result<std::unique_ptr<Shell>> build(AppContext context, std::unique_ptr<Backend> backend) &&;

 private:
  explicit Builder(BridgeSettings bridge);

  BridgeSettings m_bridge;
  ServiceRegistry m_services;
  ProgramCommandHandler m_command_handler;
  SetupHook m_setup_hook;
  ShellSettings m_settings;
};

}  // namespace shell
