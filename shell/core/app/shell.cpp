#include "shell/core/app/shell.h"

#include <csignal>
#include <source_location>

#include "shell/core/diagnostics.h"
#include "shell/core/ipc/local_origin.h"
#include "shell/core/page_scripts/page_api_scripts.h"

namespace shell {

namespace {

// What the desktop shows the user when a logout waits for the program.
constexpr std::string_view kUnsavedWorkReason = "未保存の変更があります";

std::string start_url(const WindowUrl& url) {
  if (const auto* app_path = std::get_if<AppPath>(&url)) {
    return local_page_url(app_path->path.generic_string());
  }
  if (const auto* external = std::get_if<ExternalUrl>(&url)) {
    return external->url;
  }
  return std::get<CustomProtocolUrl>(url).url;
}

}  // namespace

Shell::Shell(AppContext context, std::unique_ptr<Backend> backend, BridgeSettings bridge,
             ProgramCommandHandler command_handler, SetupHook setup_hook,
             std::size_t worker_threads)
    : m_context(std::move(context)),
      m_backend(std::move(backend)),
      m_bridge(std::move(bridge)),
      m_command_handler(std::move(command_handler)),
      m_setup_hook(std::move(setup_hook)),
      // Page scripts run on the main thread, wherever an event comes from.
      m_events([this](const std::string& window_label, std::string script) {
        m_backend->post([this, window_label, script = std::move(script)]() mutable {
          m_backend->evaluate_script(window_label, std::move(script));
        });
      }),
      m_pool(std::make_unique<WorkerPool>(worker_threads)) {}

Shell::~Shell() {
  // Finish the disk work first: its tasks still answer through the services and the backend.
  m_pool.reset();
}

int Shell::run() {
  // A write past the file-size limit (a full quota) must fail as a write, with the old file kept,
  // instead of ending the process and the writer's unsaved text with it.
  std::signal(SIGXFSZ, SIG_IGN);
  m_backend->register_local_scheme(kLocalScheme, *this);
  return m_backend->run([this] { set_up_application(); });
}

void Shell::set_up_application() {
  // A fatal error of the event loop: it runs on the main thread.
  const auto fail = [this](const Error& error) {
    write_fatal_report(kMainThreadName, std::source_location::current(),
                       concat("Failed to setup app: ", error.message));
    m_backend->quit(101);
  };
  for (const WindowSpec& spec : m_context.configuration.windows) {
    if (!spec.create) {
      continue;
    }
    if (auto created = create_window(spec); !created) {
      return fail(created.error());
    }
  }
  m_context.assets->prepare();
  if (auto set_up = m_setup_hook(*this); !set_up) {
    return fail(set_up.error());
  }
}

Result<void> Shell::create_window(const WindowSpec& spec) {
  WindowCreateInfo info;
  info.spec = &spec;
  info.webview_label = spec.label;
  info.start_url = start_url(spec.url);
  info.script_origin = std::string(kLocalOrigin);
  // Asked now: the window's web processes start with the process's limits as they are now.
  BridgeSettings bridge = m_bridge;
  bridge.largest_call_body = m_backend->largest_request_body();
  info.init_scripts.push_back(render_bridge_script(bridge, spec.label, info.webview_label));
  if (m_context.configuration.with_global_page_api && m_context.page_api_scripts) {
    for (std::string_view script : *m_context.page_api_scripts) {
      info.init_scripts.emplace_back(script);
    }
  }
  for (const auto& service : m_services.services()) {
    for (std::string_view script : service->page_scripts()) {
      info.init_scripts.emplace_back(script);
    }
  }
  if (m_context.default_window_icon) {
    info.icon = &*m_context.default_window_icon;
  }
  // Known before the backend reports anything about the window, so that a destroy during
  // creation finds it.
  m_windows.insert(spec.label);
  if (auto created = m_backend->create_window(info, *this); !created) {
    m_windows.erase(spec.label);
    return created.error();
  }
  return {};
}

bool Shell::on_close_requested(std::string_view window_label) {
  if (!m_events.has_listener_for(kCloseRequestedEvent, window_label)) {
    return false;
  }
  m_events.emit_to(EventTarget::for_label(std::string(window_label)), kCloseRequestedEvent, Json());
  return true;
}

// A close request must never wait for a page that is no longer there to answer it.
void Shell::on_page_gone(std::string_view window_label) {
  m_events.forget_window(window_label);
  forget_unsaved_work(window_label);
}

void Shell::on_window_destroyed(std::string_view window_label) {
  m_events.forget_window(window_label);
  forget_unsaved_work(window_label);
  const auto it = m_windows.find(window_label);
  if (it == m_windows.end()) {
    return;
  }
  m_windows.erase(it);
  if (m_windows.empty()) {
    m_backend->quit(0);
  }
}

void Shell::on_unsaved_work(std::string_view window_label, bool unsaved) {
  if (!unsaved) {
    return forget_unsaved_work(window_label);
  }
  if (!m_windows.contains(window_label) || m_unsaved_work.contains(window_label)) {
    return;
  }
  m_unsaved_work.emplace(window_label);
  m_backend->hold_logout(window_label, kUnsavedWorkReason);
}

void Shell::forget_unsaved_work(std::string_view window_label) {
  if (const auto held = m_unsaved_work.find(window_label); held != m_unsaved_work.end()) {
    m_unsaved_work.erase(held);
    m_backend->release_logout(window_label);
  }
}

}  // namespace shell
