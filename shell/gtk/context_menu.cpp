#include "shell/gtk/context_menu.h"

#include <algorithm>
#include <array>

#include "shell/core/diagnostics.h"

namespace shell::gtk {
namespace {

constexpr std::array kEditingActions = {
    WEBKIT_CONTEXT_MENU_ACTION_CUT,
    WEBKIT_CONTEXT_MENU_ACTION_COPY,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
    WEBKIT_CONTEXT_MENU_ACTION_DELETE,
    WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
    WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
    WEBKIT_CONTEXT_MENU_ACTION_UNICODE,
    WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
    WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS,
    WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND,
    WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
    WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
    WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR,
};

bool is_editing_item(WebKitContextMenuItem* item) {
  return webkit_context_menu_item_is_separator(item) ||
         std::ranges::find(kEditingActions, webkit_context_menu_item_get_stock_action(item)) !=
             kEditingActions.end();
}

void keep_editing_items(WebKitContextMenu* menu) {
  // The menu's own list changes as items go; walk a copy.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  bool after_separator = true;  // the top counts as one: no separator may lead
  for (GList* link = items; link != nullptr; link = link->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
    const bool separator = webkit_context_menu_item_is_separator(item);
    if (!is_editing_item(item) || (separator && after_separator)) {
      webkit_context_menu_remove(menu, item);
    } else {
      after_separator = separator;
    }
  }
  g_list_free(items);
  if (after_separator && webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_remove(menu, webkit_context_menu_last(menu));
  }
}

// The desktop's own words for an editing item: GTK's, so that the menu reads like the menus of
// the desktop's text fields. GTK's text fields say Cut, Copy, Paste, Delete, Select All and Insert
// Emoji with the catalogue's plain texts; Undo and Redo it has only among its stock labels.
const char* desktop_label(const char* gtk_text) {
  const char* plain = g_dgettext("gtk30", gtk_text);
  if (plain != gtk_text) {
    return plain;
  }
  return g_dpgettext2("gtk30", "Stock label", gtk_text);
}

struct RelabelledItem {
  WebKitContextMenuAction action;
  const char* gtk_text;
};
// WebKit's catalogue lacks these labels in many languages (Japanese among them); GTK's has them.
constexpr std::array kRelabelledItems = {
    RelabelledItem{WEBKIT_CONTEXT_MENU_ACTION_CUT, "Cu_t"},
    RelabelledItem{WEBKIT_CONTEXT_MENU_ACTION_COPY, "_Copy"},
    RelabelledItem{WEBKIT_CONTEXT_MENU_ACTION_PASTE, "_Paste"},
    RelabelledItem{WEBKIT_CONTEXT_MENU_ACTION_DELETE, "_Delete"},
    RelabelledItem{WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "Select _All"},
    RelabelledItem{WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "Insert _Emoji"},
};

void clipboard_targets_cb(GtkClipboard*, GdkAtom* targets, gint count, gpointer action) {
  const bool text = targets != nullptr && gtk_targets_include_text(targets, count);
  g_simple_action_set_enabled(G_SIMPLE_ACTION(action), text);
  g_object_unref(action);
}

// WebKit offers Paste in every text field, and with nothing to paste it runs it as an edit that
// inserts nothing. As in GTK's own text fields, the item is usable only while the clipboard holds
// text; the clipboard's owner answers a moment after the menu opens.
void offer_paste_for_text_only(WebKitWebView* view, GSimpleAction* paste) {
  g_simple_action_set_enabled(paste, FALSE);
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(gtk_widget_get_display(GTK_WIDGET(view)),
                                                          GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_targets(clipboard, clipboard_targets_cb, g_object_ref(paste));
}

// Replaces each item of kRelabelledItems by the same action under GTK's label, usable as the item
// it replaces was (Paste only while the clipboard holds text).
void use_desktop_labels(WebKitWebView* view, WebKitContextMenu* menu) {
  const guint count = webkit_context_menu_get_n_items(menu);
  for (guint position = 0; position < count; ++position) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, position);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    const auto relabelled = std::ranges::find(kRelabelledItems, action, &RelabelledItem::action);
    if (relabelled == kRelabelledItems.end()) {
      continue;
    }
    GAction* old_action = webkit_context_menu_item_get_gaction(item);
    const bool usable = old_action == nullptr || g_action_get_enabled(old_action);
    WebKitContextMenuItem* replacement = webkit_context_menu_item_new_from_stock_action_with_label(
        action, desktop_label(relabelled->gtk_text));
    GAction* new_action = webkit_context_menu_item_get_gaction(replacement);
    if (G_IS_SIMPLE_ACTION(new_action)) {
      g_simple_action_set_enabled(G_SIMPLE_ACTION(new_action), usable);
      if (usable && action == WEBKIT_CONTEXT_MENU_ACTION_PASTE) {
        offer_paste_for_text_only(view, G_SIMPLE_ACTION(new_action));
      }
    }
    webkit_context_menu_remove(menu, item);
    webkit_context_menu_insert(menu, replacement, static_cast<gint>(position));
  }
}

struct EditingStep {
  const char* command;   // also the name of the item's action
  const char* gtk_text;  // GTK's label, looked up with desktop_label
};
constexpr EditingStep kUndo{WEBKIT_EDITING_COMMAND_UNDO, "_Undo"};
constexpr EditingStep kRedo{WEBKIT_EDITING_COMMAND_REDO, "_Redo"};

void run_step_cb(GSimpleAction* action, GVariant*, gpointer view) {
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view),
                                          g_action_get_name(G_ACTION(action)));
}

// The answer comes a moment after the menu opens; the item follows its action's state.
void step_possible_cb(GObject* view, GAsyncResult* result, gpointer action) {
  g_autoptr(GError) error = nullptr;
  const gboolean possible =
      webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error != nullptr) {
    write_diagnostic("cannot tell whether the text field can undo or redo: ", error->message);
  }
  g_simple_action_set_enabled(G_SIMPLE_ACTION(action), possible);
  g_object_unref(action);
}

WebKitContextMenuItem* step_item(WebKitWebView* view, const EditingStep& step) {
  GSimpleAction* action = g_simple_action_new(step.command, nullptr);
  g_simple_action_set_enabled(action, FALSE);
  g_signal_connect_object(action, "activate", G_CALLBACK(run_step_cb), view, GConnectFlags{});
  webkit_web_view_can_execute_editing_command(view, step.command, nullptr, step_possible_cb,
                                              g_object_ref(action));
  WebKitContextMenuItem* item = webkit_context_menu_item_new_from_gaction(
      G_ACTION(action), desktop_label(step.gtk_text), nullptr);
  g_object_unref(action);
  return item;
}

void add_undo_and_redo(WebKitWebView* view, WebKitContextMenu* menu) {
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_prepend(menu, webkit_context_menu_item_new_separator());
  }
  webkit_context_menu_prepend(menu, step_item(view, kRedo));
  webkit_context_menu_prepend(menu, step_item(view, kUndo));
}

gboolean context_menu_cb(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer) {
  keep_editing_items(menu);
  use_desktop_labels(view, menu);
  if (webkit_hit_test_result_context_is_editable(hit)) {
    add_undo_and_redo(view, menu);
  }
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

}  // namespace

void offer_editing_menu_only(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(context_menu_cb), nullptr);
}

}  // namespace shell::gtk
