#include "shell/gtk/browser_window.h"

#include <cmath>
#include <string>
#include <utility>

#include "shell/core/diagnostics.h"
#include "shell/gtk/composition_focus.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/drop_guard.h"
#include "shell/gtk/edit_history.h"
#include "shell/gtk/editing_keys.h"
#include "shell/gtk/empty_paste.h"
#include "shell/gtk/file_size_limit.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/navigation_policy.h"
#include "shell/gtk/start_up_script.h"
#include "shell/gtk/web_view_factory.h"

namespace shell::gtk {
namespace {

int logical_pixels(double value) {
  return static_cast<int>(std::lround(value));
}

GObjectPtr<GdkPixbuf> pixbuf_from(const IconImage& icon) {
  const auto pixels = icon.bytes();
  const auto expected = static_cast<std::size_t>(icon.width) * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || pixels.size() != expected) {
    write_diagnostic("the window icon is not ", std::to_string(icon.width), " x ",
                     std::to_string(icon.height),
                     " RGBA pixels; the window keeps the desktop's default icon");
    return {};
  }
  // The pixbuf gets a copy of its own: the icon may be freed before the window.
  GBytes* bytes = g_bytes_new(pixels.data(), pixels.size());
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width) * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

// A resize or a maximise may not pass the definition's largest size, nor the size whose picture
// the file-size limit still lets WebKit hand over: past it the window would stay black.
void keep_within_largest_size(GtkWindow* window, const WindowSpec& spec) {
  const auto to_pixels = [](const std::optional<double>& value) -> std::optional<int> {
    return value ? std::optional<int>(logical_pixels(*value)) : std::nullopt;
  };
  const auto largest =
      largest_window(file_size_limit(), spec.width, spec.height, to_pixels(spec.max_width),
                     to_pixels(spec.max_height), gtk_widget_get_scale_factor(GTK_WIDGET(window)));
  if (largest) {
    GdkGeometry limits{};
    limits.max_width = largest->width;
    limits.max_height = largest->height;
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MAX_SIZE);
  }
}

void apply_window_spec(GtkWindow* window, const WindowSpec& spec) {
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_default_size(window, logical_pixels(spec.width), logical_pixels(spec.height));
  keep_within_largest_size(window, spec);
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_deletable(window, spec.closable);
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_keep_above(window, spec.always_on_top);
  gtk_window_set_keep_below(window, spec.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
  gtk_window_set_accept_focus(window, spec.focusable);
  gtk_window_set_focus_on_map(window, spec.focus);
  // Without a position of its own the window manager places the window.
  gtk_window_set_position(window, spec.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  if (spec.x && spec.y && !spec.center) {
    gtk_window_move(window, logical_pixels(*spec.x), logical_pixels(*spec.y));
  }
  if (spec.maximized) {
    gtk_window_maximize(window);
  }
  if (spec.fullscreen) {
    gtk_window_fullscreen(window);
  }
}

void apply_view_spec(WebKitWebView* view, const WindowSpec& spec) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  if (spec.user_agent) {
    webkit_settings_set_user_agent(settings, spec.user_agent->c_str());
  }
  webkit_settings_set_enable_developer_extras(settings, spec.devtools.value_or(false));
  webkit_settings_set_enable_javascript(settings, !spec.javascript_disabled);
  if (spec.background_color) {
    const Rgba& colour = *spec.background_color;
    const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                       colour.alpha / 255.0};
    webkit_web_view_set_background_color(view, &rgba);
  }
}

void script_evaluated_cb(GObject* view, GAsyncResult* result, gpointer) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error != nullptr) {
    write_diagnostic("a script run in the page failed: ", error->message);
  }
}

}  // namespace

Result<std::unique_ptr<BrowserWindow>> BrowserWindow::create(
    WebKitWebContext* context, const WindowCreateInfo& info, WindowHost& host,
    GObjectPtr<WebKitUserContentManager> scripts, GObjectPtr<WebKitWebView> prepared_view,
    DestroyedHandler on_destroyed) {
  if (info.spec == nullptr) {
    return Error{"a window needs its definition"};
  }
  std::unique_ptr<BrowserWindow> window(
      new BrowserWindow(context, info, host, std::move(scripts), std::move(on_destroyed)));

  // A frame inside the page, of whatever origin, gets none of them.
  const std::string script_pages = info.script_origin + "/*";
  const char* const script_allow_list[] = {script_pages.c_str(), nullptr};
  for (const std::string& source : info.init_scripts) {
    add_start_up_script(window->m_scripts.get(), source.c_str(),
                        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, script_allow_list);
  }
  start_edit_history_at_script_set_text(window->m_scripts.get(), script_allow_list);
  ignore_pastes_of_nothing(window->m_scripts.get(), script_allow_list);

  auto view = prepared_view ? std::move(prepared_view)
                            : make_web_view(context, window->m_scripts.get(), ViewControl::User);
  apply_view_spec(view.get(), *info.spec);
  window->attach_view(std::move(view));

  if (info.icon != nullptr) {
    if (auto pixbuf = pixbuf_from(*info.icon)) {
      gtk_window_set_icon(window->gtk_window(), pixbuf.get());
    }
  }
  if (info.spec->visible) {
    gtk_widget_show_all(GTK_WIDGET(window->gtk_window()));
  }
  load_start_page(window->web_view());
  return window;
}

BrowserWindow::BrowserWindow(WebKitWebContext* context, const WindowCreateInfo& info,
                             WindowHost& host, GObjectPtr<WebKitUserContentManager> scripts,
                             DestroyedHandler on_destroyed)
    : m_context(context),
      m_host(host),
      m_spec(*info.spec),
      m_label(info.spec->label),
      m_webview_label(info.webview_label.empty() ? info.spec->label : info.webview_label),
      m_start_url(info.start_url),
      m_on_destroyed(std::move(on_destroyed)),
      m_scripts(std::move(scripts)),
      m_window(GObjectPtr<GtkWindow>::retain(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)))) {
  if (!m_scripts) {
    m_scripts = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  }
  take_drops_only_in_text_fields(m_scripts.get());
  m_document_watch =
      std::make_unique<DocumentWatch>(m_scripts.get(), [this] { page_replaced_in_place(); });
  const WindowSpec& spec = *info.spec;
  // The minimum is the content's: the web view may not shrink below it, so neither can the window.
  if (spec.min_width) {
    m_min_width = logical_pixels(*spec.min_width);
  }
  if (spec.min_height) {
    m_min_height = logical_pixels(*spec.min_height);
  }
  apply_window_spec(m_window.get(), spec);
  g_signal_connect(m_window.get(), "delete-event", G_CALLBACK(delete_event_cb), this);
  g_signal_connect(m_window.get(), "destroy", G_CALLBACK(destroy_cb), this);
}

BrowserWindow::~BrowserWindow() {
  g_signal_handlers_disconnect_by_data(m_window.get(), this);
  detach_view();
  m_document_watch.reset();
  if (!m_destroyed) {
    gtk_widget_destroy(GTK_WIDGET(m_window.get()));
  }
}

void BrowserWindow::attach_view(GObjectPtr<WebKitWebView> view) {
  detach_view();
  m_view = std::move(view);
  gtk_widget_set_size_request(GTK_WIDGET(m_view.get()), m_min_width, m_min_height);
  keep_on_start_page(m_view.get(), m_start_url,
                     m_spec.drag_drop_enabled ? Drops::Taken : Drops::Refused);
  offer_editing_menu_only(m_view.get());
  bind_editing_keys(m_view.get());
  end_composition_once_when_focus_leaves(m_view.get());
  g_signal_connect(m_view.get(), "close", G_CALLBACK(view_close_cb), this);
  g_signal_connect(m_view.get(), "web-process-terminated", G_CALLBACK(web_process_terminated_cb),
                   this);
  g_signal_connect(m_view.get(), "load-changed", G_CALLBACK(load_changed_cb), this);
  gtk_container_add(GTK_CONTAINER(m_window.get()), GTK_WIDGET(m_view.get()));
}

void BrowserWindow::detach_view() {
  if (!m_view) {
    return;
  }
  g_signal_handlers_disconnect_by_data(m_view.get(), this);
  if (!m_destroyed) {
    gtk_container_remove(GTK_CONTAINER(m_window.get()), GTK_WIDGET(m_view.get()));
  }
  m_view.reset();
}

void BrowserWindow::destroy() {
  if (!m_destroyed) {
    gtk_widget_destroy(GTK_WIDGET(m_window.get()));
  }
}

WindowGeometry BrowserWindow::geometry() const {
  WindowGeometry geometry;
  gtk_window_get_size(m_window.get(), &geometry.inner_width, &geometry.inner_height);
  gtk_window_get_position(m_window.get(), &geometry.outer_x, &geometry.outer_y);
  geometry.scale_factor = gtk_widget_get_scale_factor(GTK_WIDGET(m_window.get()));
  return geometry;
}

std::string BrowserWindow::title() const {
  const char* title = gtk_window_get_title(m_window.get());
  return title != nullptr ? title : "";
}

void BrowserWindow::evaluate_script(const std::string& script) {
  // The result is not wanted; ending on undefined keeps WebKit from failing to convert a value
  // (a promise, a DOM node) that nobody reads.
  const std::string statement = script + "\n;undefined";
  webkit_web_view_evaluate_javascript(m_view.get(), statement.data(),
                                      static_cast<gssize>(statement.size()), nullptr, nullptr,
                                      nullptr, script_evaluated_cb, nullptr);
}

WebKitWebView* BrowserWindow::replace_with_automation_view() {
  // A view of its own settings: a settings object shared between two views stops the new one
  // from drawing on screen.
  auto view = make_web_view(m_context, m_scripts.get(), ViewControl::Automation);
  apply_view_spec(view.get(), m_spec);
  attach_view(std::move(view));
  gtk_widget_show(GTK_WIDGET(m_view.get()));
  // The view it replaces had the keyboard focus; the window's keys go to this one now.
  gtk_widget_grab_focus(GTK_WIDGET(m_view.get()));
  load_start_page(m_view.get());
  return m_view.get();
}

gboolean BrowserWindow::delete_event_cb(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<BrowserWindow*>(self);
  // If the host fails to decide, keep the window: closing could lose the writer's text.
  bool hold = true;
  run_without_throwing("a close request",
                       [&] { hold = window->m_host.on_close_requested(window->m_label); });
  return hold ? TRUE : FALSE;
}

void BrowserWindow::destroy_cb(GtkWidget*, gpointer self) {
  auto* window = static_cast<BrowserWindow*>(self);
  window->m_destroyed = true;
  // The handler may free this window; nothing of it is touched afterwards.
  const std::string label = window->m_label;
  DestroyedHandler on_destroyed = window->m_on_destroyed;
  run_without_throwing("a window's end", [&] { on_destroyed(label); });
}

void BrowserWindow::view_close_cb(WebKitWebView*, gpointer self) {
  static_cast<BrowserWindow*>(self)->destroy();
}

void BrowserWindow::load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // From the commit on, the old page and everything it registered are gone.
  if (event == WEBKIT_LOAD_COMMITTED) {
    auto* window = static_cast<BrowserWindow*>(self);
    window->m_document_watch->load_committed();
    window->page_gone();
  }
}

// Nothing of the page the window loaded is left to answer a close request or to keep the
// writer's text, so the window does what it does when the page's process ends: it loads the page
// again and says so.
void BrowserWindow::page_replaced_in_place() {
  write_diagnostic("the page of window ", m_label,
                   " was replaced by a document the window did not load");
  page_gone();
  if (m_view) {
    m_recovery.page_ended(gtk_window(), web_view(), PageRecovery::Clock::now());
  }
}

void BrowserWindow::page_gone() {
  run_without_throwing("a page's end", [&] { m_host.on_page_gone(m_label); });
}

void BrowserWindow::web_process_terminated_cb(WebKitWebView*,
                                              WebKitWebProcessTerminationReason reason,
                                              gpointer self) {
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "it crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory"
                                                                         : "it was ended";
  auto* window = static_cast<BrowserWindow*>(self);
  write_diagnostic("the page of window ", window->m_label, " stopped: ", why);
  window->page_gone();
  window->m_recovery.page_ended(window->gtk_window(), window->web_view(),
                                PageRecovery::Clock::now());
}

}  // namespace shell::gtk
