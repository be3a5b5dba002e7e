#include "shell/gtk/composition_focus.h"

namespace shell::gtk {
namespace {

// Runs before the view's own handling of the focus loss. Left to the view, the page gets the
// composed text inserted twice, each with its compositionend. With the input method told first,
// the page sees the composition emptied and ended (a compositionend with no data), then the text
// inserted once and ended: as far as we can tell, by the time the view handles the loss no
// composition is left for it to confirm.
gboolean focus_out_cb(GtkWidget* view, GdkEvent*, gpointer) {
  if (auto* input_method = webkit_web_view_get_input_method_context(WEBKIT_WEB_VIEW(view))) {
    webkit_input_method_context_notify_focus_out(input_method);
  }
  return FALSE;
}

}  // namespace

void end_composition_once_when_focus_leaves(WebKitWebView* view) {
  g_signal_connect(view, "focus-out-event", G_CALLBACK(focus_out_cb), nullptr);
}

}  // namespace shell::gtk
