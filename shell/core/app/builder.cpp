/*
 * Gathers what a program hands to the shell and turns it into a running Shell. create draws the
 * run's invoke key and fills the bridge settings, and the setters only replace defaults. build
 * consumes the builder and sets things up in a fixed order: core services, the file-system reach,
 * the data channel, then the program's services. The first failure ends build and returns that
 * error.
 */
#include "shell/core/app/builder.h"

#include "shell/core/acl/authorize_call.h"
#include "shell/core/app/core_services.h"
#include "shell/core/ipc/invoke_key.h"
#include "shell/core/services/channel/channel_service.h"

namespace shell {

Result<Builder> Builder::create() {
  auto key = make_invoke_key();
  if (!key) {
    return key.error();
  }
  return Builder(BridgeSettings{std::move(key).value(), std::string(page_os_name()),
                                std::string(kChannelFetchCommand), std::nullopt});
}

Builder::Builder(BridgeSettings bridge)
    : m_bridge(std::move(bridge)),
      m_command_handler([](CommandCall&&) { return false; }),
      m_setup_hook([](Shell&) { return Result<void>{}; }) {}

Result<void> Builder::register_service(std::unique_ptr<Service> service) {
  // Checked here so that a program service can never replace a core service or the channel in the
  // shell's registry, whose add drops an earlier service of the same name.
  if (is_reserved_service_name(service->name())) {
    return Error{ErrorKind::Setting,
                 "the service name " + service->name() + " is reserved for the shell"};
  }
  m_services.add(std::move(service));
  return {};
}

void Builder::set_command_handler(ProgramCommandHandler handler) {
  m_command_handler = std::move(handler);
}

void Builder::set_setup_hook(SetupHook hook) {
  m_setup_hook = std::move(hook);
}

void Builder::set_settings(ShellSettings settings) {
  m_settings = std::move(settings);
}

Result<std::unique_ptr<Shell>> Builder::build(AppContext context,
                                              std::unique_ptr<Backend> backend) && {
  if (auto connected = backend->init(); !connected) {
    return connected.error();
  }
  backend->join_session(context.configuration.identifier);
  std::unique_ptr<Shell> shell(new Shell(std::move(context), std::move(backend),
                                         std::move(m_bridge), std::move(m_command_handler),
                                         std::move(m_setup_hook), m_settings.worker_threads));

  // Each core service is set up as it is registered.
  for (auto& service : make_core_services()) {
    if (auto set_up = shell->m_services.add(std::move(service)).setup(*shell); !set_up) {
      return set_up.error();
    }
  }

  // Created after the core services are set up and before the channel and program services, which
  // reach it through file_system_reach(). Without an "fs" global scope it starts from an empty
  // scope set.
  const ScopeSet* fs_scope = shell->access_authority().global_scope("fs");
  auto reach =
      FileSystemReach::create(fs_scope != nullptr ? *fs_scope : ScopeSet{},
                              m_settings.base_folders.value_or(BaseFolders::from_system()));
  if (!reach) {
    return reach.error();
  }
  shell->m_reach = std::move(reach).value();

  if (auto set_up = shell->m_services.add(std::make_unique<ChannelService>()).setup(*shell);
      !set_up) {
    return set_up.error();
  }

  // The program's services, in the order they were registered.
  std::vector<Service*> program_services;
  // Every program service is registered before any is set up, so each setup can find the others.
  // The pointers stay valid as the registry grows because it holds unique_ptrs.
  for (auto& service : m_services.release()) {
    program_services.push_back(&shell->m_services.add(std::move(service)));
  }
  for (Service* service : program_services) {
    if (auto set_up = service->setup(*shell); !set_up) {
      // Unlike a core service's failure, which passes through unchanged, this error names the
      // failing service.
      return Error{ErrorKind::Setting, "the service " + service->name() +
                                           " could not be set up: " + set_up.error().message};
    }
  }
  return shell;
}

}  // namespace shell
