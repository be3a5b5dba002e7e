#include "shell/gtk/composition_focus.h"

namespace shell::gtk {
namespace {

// Runs before the view's own handling of the focus loss. The input method hears of it first, while
// the view still follows it: it takes back its composition, which empties and ends the page's, and
// commits the text, which the page inserts once. When the view then handles the loss, no
// composition is left for it to confirm and the input method has nothing more to commit.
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
