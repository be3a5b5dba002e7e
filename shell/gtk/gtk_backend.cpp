/*
 * Implements the shell's backend on GTK: it opens the display, joins the desktop's session so that
 * a window can hold a logout, and runs one GMainLoop that tasks and quits are posted to. Windows
 * live in a table that every per-label call searches, and a window leaves it through the callback
 * given at its creation, before its host hears of it. The WebKit context is fetched on first use,
 * which also opens it to automation; an automation view goes to the first window, or is prepared
 * for the next window when none exists yet.
 */
#include "shell/gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

#include "shell/core/diagnostics.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/file_size_limit.h"
#include "shell/gtk/local_scheme.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/opener.h"
#include "shell/gtk/web_view_factory.h"

namespace shell {

std::unique_ptr<Backend> make_platform_backend() {
  return std::make_unique<gtk::GtkBackend>();
}

}  // namespace shell

namespace shell::gtk {
namespace {

// The program is known to the desktop (window class, data folders) by its executable's name.
void name_program_after_executable() {
  // A name that was set already is kept.
  if (g_get_prgname() != nullptr) {
    return;
  }
  // When the link cannot be read, the program keeps whatever name GLib gives it.
  g_autofree char* executable = g_file_read_link("/proc/self/exe", nullptr);
  if (executable != nullptr) {
    g_autofree char* name = g_path_get_basename(executable);
    g_set_prgname(name);
  }
}

// The notice a window that cannot be drawn gives before the program ends: without it the writer
// would look at an empty window.
void tell_window_cannot_be_shown(const std::string& why) {
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", why.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "Error");
  // Blocks in a nested loop until the writer closes the notice.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

int screen_scale() {
  GdkDisplay* display = gdk_display_get_default();
  // Falls back from the primary monitor to the first one, and to scale 1 when neither can be had,
  // for example without a display.
  GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
  if (monitor == nullptr && display != nullptr) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  return monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
}

}  // namespace

GtkBackend::GtkBackend()
    : m_dialogs([this](std::string_view label) -> GtkWindow* {
        BrowserWindow* window = find(label);
        return window != nullptr ? window->gtk_window() : nullptr;
      }),
      m_loop(g_main_loop_new(nullptr, FALSE), g_main_loop_unref) {}

GtkBackend::~GtkBackend() {
  m_windows.clear();
  // run() may have released every hold already; the map is then empty and only the bus is flushed.
  release_every_logout();
}

Result<void> GtkBackend::init() {
  // Named before GTK starts, so the name is in place before any window is made.
  name_program_after_executable();
  // Null arguments: GTK parses no command line here.
  if (!gtk_init_check(nullptr, nullptr)) {
    return Error{ErrorKind::Platform,
                 "cannot open a display: is DISPLAY set and an X or Wayland session running?"};
  }
  return {};
}

void GtkBackend::join_session(std::string_view application_id) {
  const std::string id(application_id);
  if (!g_application_id_is_valid(id.c_str())) {
    write_diagnostic("`", id,
                     "` is no valid application id; the desktop's session is not joined, so a "
                     "logout will not wait for unsaved text");
    return;
  }
  // Each run is a process of its own, and the command line stays unread: the application is
  // registered, never run, so no argument reaches it.
  auto application =
      GObjectPtr<GtkApplication>::adopt(gtk_application_new(id.c_str(), G_APPLICATION_NON_UNIQUE));
  // With this property set, GTK registers the application with the session manager; that
  // registration is what gtk_application_inhibit later works through.
  g_object_set(application.get(), "register-session", TRUE, nullptr);
  g_autoptr(GError) error = nullptr;
  if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
    write_diagnostic("the desktop's session is not joined (", error->message,
                     "); a logout will not wait for unsaved text");
    // On failure the application is dropped here, so m_application stays empty and hold_logout and
    // release_logout do nothing.
    return;
  }
  m_application = std::move(application);
}

void GtkBackend::hold_logout(std::string_view window_label, std::string_view reason) {
  // One hold per window label: a second request for a label already held is ignored, which keeps
  // one cookie per label.
  if (!m_application || m_logout_holds.contains(window_label)) {
    return;
  }
  const BrowserWindow* window = find(window_label);
  const std::string text(reason);
  // 0 when there is no session manager to ask; there is then nothing to let go either.
  const guint cookie = gtk_application_inhibit(m_application.get(),
                                               window != nullptr ? window->gtk_window() : nullptr,
                                               GTK_APPLICATION_INHIBIT_LOGOUT, text.c_str());
  // A 0 cookie is stored too, so that release_logout still finds the label and clears it.
  m_logout_holds.emplace(std::string(window_label), cookie);
}

void GtkBackend::release_logout(std::string_view window_label) {
  const auto held = m_logout_holds.find(window_label);
  // A label that holds nothing, or was released already, is ignored.
  if (held == m_logout_holds.end()) {
    return;
  }
  if (held->second != 0) {
    gtk_application_uninhibit(m_application.get(), held->second);
  }
  m_logout_holds.erase(held);
}

// The session is told before the process ends: the messages would otherwise die with it.
void GtkBackend::release_every_logout() {
  // Restarts from begin() each time because release_logout erases the entry it is given.
  while (!m_logout_holds.empty()) {
    release_logout(m_logout_holds.begin()->first);
  }
  if (m_application) {
    if (GDBusConnection* bus =
            g_application_get_dbus_connection(G_APPLICATION(m_application.get()))) {
      // Sends the queued uninhibit calls out before returning.
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
  }
}

WebKitWebContext* GtkBackend::web_context() {
  if (m_context == nullptr) {
    // The context is fetched once; automation is allowed on it only at that first fetch, and its
    // view is asked of view_for_automation.
    m_context = webkit_web_context_get_default();
    allow_automation(m_context, [this] { return view_for_automation(); });
  }
  return m_context;
}

std::optional<std::size_t> GtkBackend::largest_request_body() const {
  return gtk::largest_request_body(file_size_limit());
}

void GtkBackend::register_local_scheme(std::string_view scheme, WindowHost& host) {
  gtk::register_local_scheme(web_context(), std::string(scheme), host,
                             [this](WebKitWebView* view) -> std::optional<ViewLabels> {
                               // Maps a view to its window's labels by searching the table; a view
                               // that belongs to no listed window gives none.
                               for (const auto& window : m_windows) {
                                 if (window->web_view() == view) {
                                   return ViewLabels{window->label(), window->webview_label()};
                                 }
                               }
                               return std::nullopt;
                             });
}

int GtkBackend::run(std::function<void()> on_ready) {
  // The ready call belongs to this run: if the loop ends before it, it is dropped, not left
  // for a later run.
  auto* ready = new std::function<void()>(std::move(on_ready));
  const guint ready_source = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        // Exceptions from the ready call are contained under that name instead of unwinding
        // through the GLib callback.
        run_without_throwing("the loop's start", *static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      ready, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_main_loop_run(m_loop.get());
  release_every_logout();
  // A ready call that never ran is still pending here; destroying its source frees the function,
  // so a later run() does not call it.
  if (GSource* pending = g_main_context_find_source_by_id(nullptr, ready_source)) {
    g_source_destroy(pending);
  }
  // The code stored by quit(), or 0 when nothing stored one.
  return m_exit_code.load();
}

void GtkBackend::post(std::function<void()> task) {
  post_to_main(std::move(task));
}

void GtkBackend::quit(int exit_code) {
  // Stored before the loop is told to stop, so run() reads this code once the loop has ended.
  m_exit_code.store(exit_code);
  // Through the loop itself, so a quit asked for before run() starts the loop still ends it.
  post_to_main([loop = m_loop] { g_main_loop_quit(loop.get()); });
}

Result<void> GtkBackend::create_window(const WindowCreateInfo& info, WindowHost& host) {
  // Checks go in order: a missing definition, then a duplicate label, then a picture too large for
  // the file-size limit; only the last one notifies the writer.
  if (info.spec == nullptr) {
    return Error{ErrorKind::InvalidArgs, "a window needs its definition"};
  }
  if (find(info.spec->label) != nullptr) {
    return Error{ErrorKind::Refused,
                 "a window with the label `" + info.spec->label + "` already exists"};
  }
  if (auto why = undrawable_window(file_size_limit(), info.spec->width, info.spec->height,
                                   screen_scale())) {
    // The notice is shown before the error goes back, so the writer sees why no window appears.
    tell_window_cannot_be_shown(*why);
    return Error{ErrorKind::Platform, std::move(*why)};
  }
  // The view and scripts an automation session prepared, if any, go to this window; its callback
  // removes it from the table when it is destroyed.
  auto window = BrowserWindow::create(web_context(), info, host, std::move(m_prepared_scripts),
                                      std::move(m_prepared_view),
                                      [this](const std::string& label) { forget_window(label); });
  if (!window) {
    return window.error();
  }
  m_windows.push_back(std::move(window).value());
  return {};
}

void GtkBackend::forget_window(const std::string& label) {
  const auto found =
      std::ranges::find_if(m_windows, [&](const auto& w) { return w->label() == label; });
  if (found == m_windows.end()) {
    return;
  }
  // The host is fetched before the erase, which destroys the window it comes from.
  WindowHost& host = (*found)->host();
  // Out of the table first: the host may end the loop or ask about windows.
  m_windows.erase(found);
  host.on_window_destroyed(label);
}

// A linear search; create_window refuses duplicate labels, so the first match is the only one.
BrowserWindow* GtkBackend::find(std::string_view label) const {
  for (const auto& window : m_windows) {
    if (window->label() == label) {
      return window.get();
    }
  }
  return nullptr;
}

void GtkBackend::destroy_window(std::string_view label) {
  // An unknown label is ignored.
  if (BrowserWindow* window = find(label)) {
    window->destroy();
  }
}

// An unknown label gives no geometry; window_title below does the same.
std::optional<WindowGeometry> GtkBackend::window_geometry(std::string_view label) const {
  if (const BrowserWindow* window = find(label)) {
    return window->geometry();
  }
  return std::nullopt;
}

std::optional<std::string> GtkBackend::window_title(std::string_view label) const {
  if (const BrowserWindow* window = find(label)) {
    return window->title();
  }
  return std::nullopt;
}

void GtkBackend::evaluate_script(std::string_view label, std::string script) {
  // A script for an unknown label is dropped without notice.
  if (BrowserWindow* window = find(label)) {
    window->evaluate_script(script);
  }
}

WebKitWebView* GtkBackend::view_for_automation() {
  if (!m_windows.empty()) {
    // With windows open, the first one created gives up its view for an automation view.
    return m_windows.front()->replace_with_automation_view();
  }
  // Without a window, a fresh content manager and view are prepared, replacing any earlier
  // prepared pair, and create_window hands them to the next window.
  m_prepared_scripts =
      GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  m_prepared_view = make_web_view(web_context(), m_prepared_scripts.get(), ViewControl::Automation);
  return m_prepared_view.get();
}

Result<void> GtkBackend::open_with_default_handler(std::string_view uri) {
  // Forwarded to the module-level function of the same name; reveal_in_file_manager below is
  // forwarded the same way.
  return gtk::open_with_default_handler(uri);
}

Result<void> GtkBackend::reveal_in_file_manager(std::string_view path) {
  return gtk::reveal_in_file_manager(path);
}

}  // namespace shell::gtk
