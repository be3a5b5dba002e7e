#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "shell/core/acl/file_system_reach.h"
#include "shell/core/app/service_registry.h"
#include "shell/core/app/shell_settings.h"
#include "shell/core/app/worker_pool.h"
#include "shell/core/context/app_context.h"
#include "shell/core/page_scripts/bridge_script.h"
#include "shell/core/platform/backend.h"
#include "shell/core/services/channel/channel_queue.h"
#include "shell/core/services/event/event_hub.h"
#include "shell/core/services/service_host.h"

namespace shell {

// The running shell: owns the application context, the services and the backend, answers every
// request of the web views (page files and page calls) and keeps track of the windows. Built by
// Builder; lives until the process ends.
class Shell final : public WindowHost, public ServiceHost {
 public:
  ~Shell() override;

  // Runs the event loop until it ends: 0 when the last window is gone, 101 when the application
  // could not be set up.
  int run();

  // Sets the application up once the event loop is ready: the windows marked for creation, the
  // asset table's preparation, the setup hook. A failure is a fatal error of the main thread:
  // its fatal report says "Failed to setup app: {error}", and the loop ends with 101.
  void set_up_application();

  const ServiceRegistry& services() const { return m_services; }

  // WindowHost
  void handle_scheme_request(SchemeRequest request,
                             std::unique_ptr<SchemeResponder> responder) override;
  bool on_close_requested(std::string_view window_label) override;
  void on_page_gone(std::string_view window_label) override;
  void on_window_destroyed(std::string_view window_label) override;

  // ServiceHost
  const AppConfiguration& configuration() const override { return m_context.configuration; }
  const AccessAuthority& access_authority() const override { return m_context.access_authority; }
  FileSystemReach& file_system_reach() override { return *m_reach; }
  Backend& backend() override { return *m_backend; }
  EventHub& events() override { return m_events; }
  ChannelQueue& channel_queue() override { return m_channel; }
  void on_unsaved_work(std::string_view window_label, bool unsaved) override;

 private:
  friend class Builder;

  Shell(AppContext context, std::unique_ptr<Backend> backend, BridgeSettings bridge,
        ProgramCommandHandler command_handler, SetupHook setup_hook, std::size_t worker_threads);

  Result<void> create_window(const WindowSpec& spec);
  void dispatch_call(SchemeRequest request, std::unique_ptr<SchemeResponder> responder);
  void run_service_command(std::string_view service, std::string_view command,
                           CommandRequest request);
  void run_own_command(CommandCall call);
  void forget_unsaved_work(std::string_view window_label);

  AppContext m_context;
  std::unique_ptr<Backend> m_backend;
  BridgeSettings m_bridge;
  ProgramCommandHandler m_command_handler;
  SetupHook m_setup_hook;
  ServiceRegistry m_services;
  std::unique_ptr<FileSystemReach> m_reach;
  EventHub m_events;
  ChannelQueue m_channel;
  std::set<std::string, std::less<>> m_windows;
  // The windows whose page has said it has unsaved work; the backend holds a logout for each.
  std::set<std::string, std::less<>> m_unsaved_work;
  // Last, so that it goes first: its threads finish before the state they use is gone.
  std::unique_ptr<WorkerPool> m_pool;
};

}  // namespace shell
