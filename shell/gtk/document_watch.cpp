/*
 * Matches each document start that a script posts from the top frame against the committed loads
 * the view reported, and passes a start with no load left to match on as a replaced page. The
 * constructor sets up the signal, the handler and the script; the destructor takes back the first
 * two.
 */
#include "shell/gtk/document_watch.h"

#include <utility>

#include "shell/gtk/page_scripts.h"
#include "shell/gtk/start_up_script.h"

namespace shell::gtk {
namespace {

// The handler js/document_watch.js posts to.
constexpr const char* kHandlerName = "dazivDocumentStarted";
constexpr const char* kSignal = "script-message-received::dazivDocumentStarted";

}  // namespace

DocumentWatch::DocumentWatch(WebKitUserContentManager* scripts, Replaced on_replaced)
    : m_scripts(scripts), m_on_replaced(std::move(on_replaced)) {
  g_signal_connect(m_scripts, kSignal, G_CALLBACK(document_started_cb), this);
  webkit_user_content_manager_register_script_message_handler(m_scripts, kHandlerName);
  add_start_up_script(m_scripts, page_scripts::kDocumentWatch,
                      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
}

DocumentWatch::~DocumentWatch() {
  g_signal_handlers_disconnect_by_data(m_scripts, this);
  webkit_user_content_manager_unregister_script_message_handler(m_scripts, kHandlerName);
}

void DocumentWatch::document_started_cb(WebKitUserContentManager*, WebKitJavascriptResult*,
                                        gpointer self) {
  auto* watch = static_cast<DocumentWatch*>(self);
  // For example, with two loads committed before their documents start, the next two starts count
  // down to 0 and a third reports a replacement.
  if (watch->m_committed_loads > 0) {
    --watch->m_committed_loads;
    return;
  }
  watch->m_on_replaced();
}

}  // namespace shell::gtk
