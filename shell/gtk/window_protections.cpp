// What keeps a window's page in place: the two lists of its protections. A new protection goes
// into one of them, as one line that names it:
// - a script the page runs or a message handler it may post to: protect_scripts();
// - a setting or a signal of the web view: protect_view().
// The one thing WebKit takes only while it builds a view, the default content security policy,
// is given in make_web_view() (web_view_factory.cpp), which builds every view, the one made for an
// automation session before any window included.
#include <string>

#include "shell/gtk/browser_window.h"
#include "shell/gtk/composition_focus.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/editing_keys.h"
#include "shell/gtk/navigation_policy.h"
#include "shell/gtk/page_scripts.h"
#include "shell/gtk/start_up_script.h"

namespace shell::gtk {
namespace {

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

}  // namespace

void BrowserWindow::protect_scripts(const WindowCreateInfo& info) {
  WebKitUserContentManager* scripts = m_scripts.get();
  // In every frame: a drag anywhere but over a text field is refused, so that WebKit never turns
  // dropped data (a link, a file, a javascript: address) into a navigation.
  add_start_up_script(scripts, page_scripts::kDropGuard, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  // In the top frame: every document start is reported, and one the window did not load (a page
  // replaced in place) is handled as a page whose process ended.
  m_document_watch = std::make_unique<DocumentWatch>(scripts, [this] { page_replaced_in_place(); });

  // Only pages of the start page's own origin, in the top frame: a frame inside the page, of
  // whatever origin, gets none of these.
  const std::string script_pages = info.script_origin + "/*";
  const char* const script_allow_list[] = {script_pages.c_str(), nullptr};
  // The shell's page API, with the bridge that holds the invoke key.
  for (const std::string& source : info.init_scripts) {
    add_start_up_script(scripts, source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, script_allow_list);
  }
  // A text area's text set by script starts a fresh edit history: WebKit would replay the old
  // steps onto the new text.
  add_start_up_script(scripts, page_scripts::kFreshEditHistory,
                      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, script_allow_list);
  // A paste that would insert nothing (an empty clipboard, or one without text) leaves a text
  // field as it was: no input event, no undo step, a selection kept.
  add_start_up_script(scripts, page_scripts::kNoEmptyPaste, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                      script_allow_list);
}

void BrowserWindow::protect_view(WebKitWebView* view) {
  // The window definition's settings (user agent, scripts on or off, background); developer
  // tools only when it asks for them.
  apply_view_spec(view, m_spec);
  // decide-policy: the main frame loads only the start page, and only when the window asks;
  // with drops off, the view is no drop target at all.
  keep_on_start_page(view, m_start_url, m_spec.drag_drop_enabled ? Drops::Taken : Drops::Refused);
  // context-menu: only the editing items, with Undo and Redo in a text field.
  offer_editing_menu_only(view);
  // key-press-event: undo and redo keys; the reload keys do nothing.
  bind_editing_keys(view);
  // focus-out-event: a composition still open when the focus leaves ends once, its text in once.
  end_composition_once_when_focus_leaves(view);
  // load-changed: each committed load is the window's own (the document watch counts it), and
  // the old page's registrations are gone.
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
  // web-process-terminated: the page is loaded again and the writer told (page_recovery.cpp).
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), this);
  // close: window.close() or the end of an automation session closes the window.
  g_signal_connect(view, "close", G_CALLBACK(view_close_cb), this);
}

}  // namespace shell::gtk
