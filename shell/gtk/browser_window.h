#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/core/platform/backend.h"
#include "shell/gtk/document_watch.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/page_recovery.h"

namespace shell::gtk {

// One top-level window with its web view, made from a WindowSpec.
class BrowserWindow {
 public:
  using DestroyedHandler = std::function<void(const std::string& label)>;

  // `scripts` carries the page's start-up scripts; `prepared_view`, when given, is a view made
  // beforehand (for an automation session) that is used instead of a new one. `on_destroyed`
  // runs once when the window is gone, whoever destroyed it.
  static Result<std::unique_ptr<BrowserWindow>> create(WebKitWebContext* context,
                                                       const WindowCreateInfo& info,
                                                       WindowHost& host,
                                                       GObjectPtr<WebKitUserContentManager> scripts,
                                                       GObjectPtr<WebKitWebView> prepared_view,
                                                       DestroyedHandler on_destroyed);

  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;
  ~BrowserWindow();

  const std::string& label() const { return m_label; }
  const std::string& webview_label() const { return m_webview_label; }
  GtkWindow* gtk_window() const { return m_window.get(); }
  WebKitWebView* web_view() const { return m_view.get(); }
  WindowHost& host() const { return m_host; }

  void destroy();
  WindowGeometry geometry() const;
  std::string title() const;
  void evaluate_script(const std::string& script);

  // Puts a new view driven by an automation session in place of the current one, loads the start
  // page in it and returns it (the window keeps the reference).
  WebKitWebView* replace_with_automation_view();

 private:
  BrowserWindow(WebKitWebContext* context, const WindowCreateInfo& info, WindowHost& host,
                GObjectPtr<WebKitUserContentManager> scripts, DestroyedHandler on_destroyed);

  // The page's protections, each list in window_protections.cpp, where a new one goes: the
  // scripts and message handlers of the window's content manager, given once, and the settings
  // and signals of each view the window shows.
  void protect_scripts(const WindowCreateInfo& info);
  void protect_view(WebKitWebView* view);

  void attach_view(GObjectPtr<WebKitWebView> view);
  void detach_view();

  static gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer self);
  static void destroy_cb(GtkWidget*, gpointer self);
  static void view_close_cb(WebKitWebView*, gpointer self);
  static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  void page_gone();
  void page_replaced_in_place();

  WebKitWebContext* m_context;
  WindowHost& m_host;
  WindowSpec m_spec;
  std::string m_label;
  std::string m_webview_label;
  std::string m_start_url;
  int m_min_width = -1;  // the web view's size request; -1 leaves that side free
  int m_min_height = -1;
  DestroyedHandler m_on_destroyed;
  GObjectPtr<WebKitUserContentManager> m_scripts;
  GObjectPtr<GtkWindow> m_window;
  GObjectPtr<WebKitWebView> m_view;
  PageRecovery m_recovery;
  std::unique_ptr<DocumentWatch> m_document_watch;
  bool m_destroyed = false;
};

}  // namespace shell::gtk
