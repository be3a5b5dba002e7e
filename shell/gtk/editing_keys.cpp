#include "shell/gtk/editing_keys.h"

namespace shell::gtk {
namespace {

enum class KeyMeaning { None, Undo, Redo, Reload };

KeyMeaning meaning_of(const GdkEventKey& key) {
  const GdkModifierType modifiers =
      static_cast<GdkModifierType>(key.state & gtk_accelerator_get_default_mod_mask());
  const guint keyval = gdk_keyval_to_lower(key.keyval);
  const bool control = modifiers == GDK_CONTROL_MASK;
  const bool control_shift = modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  if (keyval == GDK_KEY_z && control) {
    return KeyMeaning::Undo;
  }
  if ((keyval == GDK_KEY_z && control_shift) || (keyval == GDK_KEY_y && control)) {
    return KeyMeaning::Redo;
  }
  if ((keyval == GDK_KEY_F5 && (modifiers == 0 || control)) ||
      (keyval == GDK_KEY_r && (control || control_shift))) {
    return KeyMeaning::Reload;
  }
  return KeyMeaning::None;
}

// Runs after the view's own handler, so only for keys the page and WebKit left unhandled: WebKit
// hands such a key back to GTK once the page has seen it.
gboolean key_press_cb(GtkWidget* view, GdkEventKey* key, gpointer) {
  switch (meaning_of(*key)) {
    case KeyMeaning::Undo:
      webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), WEBKIT_EDITING_COMMAND_UNDO);
      return TRUE;
    case KeyMeaning::Redo:
      webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), WEBKIT_EDITING_COMMAND_REDO);
      return TRUE;
    case KeyMeaning::Reload:
      return TRUE;  // taken, so that nothing else turns it into a reload
    case KeyMeaning::None:
      return FALSE;
  }
  return FALSE;
}

}  // namespace

void bind_editing_keys(WebKitWebView* view) {
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(key_press_cb), nullptr);
}

}  // namespace shell::gtk
