/*
 * Turns on automation for a web context, and names the program and its version on each session
 * WebKit starts. Views for a session come from the caller's provider: the context's signal keeps
 * one heap copy, and each session gets another copy. Each copy is freed by delete_provider when
 * its signal connection goes.
 */
#include "shell/gtk/automation.h"

#include <iostream>

#include "shell/gtk/main_thread.h"

#ifndef DAZIV_SHELL_VERSION_MAJOR
#error "the build passes the program's version"
#endif

namespace shell::gtk {
namespace {

// The destroy notify of both connections, so each provider copy lives exactly as long as its
// handler.
void delete_provider(gpointer data, GClosure*) {
  delete static_cast<AutomationViewProvider*>(data);
}

WebKitWebView* create_web_view_cb(WebKitAutomationSession*, gpointer data) {
  WebKitWebView* view = nullptr;
  // view stays null unless the provider returns, so WebKit gets no view rather than an exception
  // through its C callback.
  run_without_throwing("an automation session's new view",
                       [&] { view = (*static_cast<AutomationViewProvider*>(data))(); });
  return view;
}

void automation_started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  // The driver matches the session against the program's name (its executable's name).
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, g_get_prgname());
  webkit_application_info_set_version(info, DAZIV_SHELL_VERSION_MAJOR, DAZIV_SHELL_VERSION_MINOR,
                                      DAZIV_SHELL_VERSION_PATCH);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);

  // Copied because the context's copy stays with the context's handler, while this one must go
  // when the session does.
  auto* provider = new AutomationViewProvider(*static_cast<AutomationViewProvider*>(data));
  g_signal_connect_data(session, "create-web-view", G_CALLBACK(create_web_view_cb), provider,
                        delete_provider, GConnectFlags{});
}

}  // namespace

void allow_automation(WebKitWebContext* context, AutomationViewProvider provide_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_data(context, "automation-started", G_CALLBACK(automation_started_cb),
                        new AutomationViewProvider(std::move(provide_view)), delete_provider,
                        GConnectFlags{});
}

}  // namespace shell::gtk
