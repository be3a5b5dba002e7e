#pragma once

#include <glib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/platform/backend.h"
#include "shell/gtk/browser_window.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/gtk_dialogs.h"

namespace shell::gtk {

// The shell's backend over GTK 3 and WebKitGTK. Everything but post() and quit() runs on the
// main thread.
class GtkBackend final : public Backend {
 public:
  GtkBackend();
  ~GtkBackend() override;

  std::string_view os_name() const override { return "linux"; }
  Result<void> init() override;
  void join_session(std::string_view application_id) override;
  void register_local_scheme(std::string_view scheme, WindowHost& host) override;
  std::optional<std::size_t> largest_request_body() const override;
  int run(std::function<void()> on_ready) override;
  void post(std::function<void()> task) override;
  void quit(int exit_code) override;

  Result<void> create_window(const WindowCreateInfo& info, WindowHost& host) override;
  void destroy_window(std::string_view label) override;
  std::optional<WindowGeometry> window_geometry(std::string_view label) const override;
  std::optional<std::string> window_title(std::string_view label) const override;
  void evaluate_script(std::string_view label, std::string script) override;

  DialogBackend& dialogs() override { return m_dialogs; }
  void hold_logout(std::string_view window_label, std::string_view reason) override;
  void release_logout(std::string_view window_label) override;

  Result<void> open_with_default_handler(std::string_view uri) override;
  Result<void> reveal_in_file_manager(std::string_view path) override;

 private:
  WebKitWebContext* web_context();
  BrowserWindow* find(std::string_view label) const;
  void forget_window(const std::string& label);
  WebKitWebView* view_for_automation();
  void release_every_logout();

  WebKitWebContext* m_context = nullptr;                  // the default context, owned by WebKit
  std::vector<std::unique_ptr<BrowserWindow>> m_windows;  // in creation order
  GtkDialogs m_dialogs;
  std::shared_ptr<GMainLoop> m_loop;
  std::atomic<int> m_exit_code = 0;
  // The program as the desktop's session knows it; none when it could not be registered. It is
  // only registered, never run: the loop above stays the program's event loop.
  GObjectPtr<GtkApplication> m_application;
  // The session's cookie for each window whose logout is held (0: the session holds nothing).
  std::map<std::string, guint, std::less<>> m_logout_holds;
  // A view an automation session asked for before any window existed; the first window takes it.
  GObjectPtr<WebKitUserContentManager> m_prepared_scripts;
  GObjectPtr<WebKitWebView> m_prepared_view;
};

}  // namespace shell::gtk
