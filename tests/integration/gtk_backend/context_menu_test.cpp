// The text field's menu as the desktop's own text fields word it: every item whose text GTK's
// catalogue has bears GTK's label with its mnemonic, Undo and Redo included, in the language the
// test runs in (DAZIV_DIALOG_LANGUAGE, English unless it says "ja"); and, as they do, it offers
// Paste only while the clipboard holds text.
#include "shell/gtk/context_menu.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gtk/gobject_ptr.h"

namespace backend_test {
namespace {

using shell::gtk::GObjectPtr;

bool runs_in_japanese() {
  const char* language = std::getenv("DAZIV_DIALOG_LANGUAGE");
  return language != nullptr && std::string_view(language) == "ja";
}

// What the menu shows for each item; a separator shows as "|".
std::vector<std::string> labels_of(WebKitContextMenu* menu) {
  std::vector<std::string> labels;
  for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
    if (webkit_context_menu_item_is_separator(item)) {
      labels.emplace_back("|");
      continue;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkAction* action = webkit_context_menu_item_get_action(item);
    const char* label = action == nullptr ? nullptr : gtk_action_get_label(action);
    G_GNUC_END_IGNORE_DEPRECATIONS
    labels.emplace_back(label == nullptr ? "(none)" : label);
  }
  return labels;
}

bool usable(WebKitContextMenu* menu, WebKitContextMenuAction action) {
  for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
    if (webkit_context_menu_item_get_stock_action(item) == action) {
      return g_action_get_enabled(webkit_context_menu_item_get_gaction(item));
    }
  }
  ADD_FAILURE() << "no item for action " << action;
  return false;
}

// The menu WebKit offers for a text field with nothing selected, English labels and all, run
// through the view's context-menu handler.
GObjectPtr<WebKitContextMenu> text_field_menu(WebKitWebView* view) {
  auto menu = GObjectPtr<WebKitContextMenu>::adopt(webkit_context_menu_new());
  for (const WebKitContextMenuAction action :
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY,
        WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_DELETE,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI}) {
    WebKitContextMenuItem* item = webkit_context_menu_item_new_from_stock_action(action);
    const bool needs_a_selection = action == WEBKIT_CONTEXT_MENU_ACTION_CUT ||
                                   action == WEBKIT_CONTEXT_MENU_ACTION_COPY ||
                                   action == WEBKIT_CONTEXT_MENU_ACTION_DELETE;
    g_simple_action_set_enabled(G_SIMPLE_ACTION(webkit_context_menu_item_get_gaction(item)),
                                !needs_a_selection);
    webkit_context_menu_append(menu.get(), item);
  }
  auto text_field = GObjectPtr<WebKitHitTestResult>::adopt(WEBKIT_HIT_TEST_RESULT(g_object_new(
      WEBKIT_TYPE_HIT_TEST_RESULT, "context",
      WEBKIT_HIT_TEST_RESULT_CONTEXT_DOCUMENT | WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE, nullptr)));
  gboolean refused = FALSE;
  g_signal_emit_by_name(view, "context-menu", menu.get(), nullptr, text_field.get(), &refused);
  EXPECT_FALSE(refused);
  return menu;
}

TEST(TextFieldMenu, BearsGtksLabelsInTheDesktopsLanguage) {
  auto view = GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(webkit_web_view_new()));
  shell::gtk::offer_editing_menu_only(view.get());
  auto menu = text_field_menu(view.get());

  const std::vector<std::string> expected =
      runs_in_japanese()
          ? std::vector<std::string>{"元に戻す(_U)", "やり直す(_R)",   "|",
                                     "切り取り(_T)", "コピー(_C)",     "貼り付け(_P)",
                                     "削除(_D)",     "すべて選択(_A)", "絵文字を挿入(_E)"}
          : std::vector<std::string>{"_Undo",  "_Redo",   "|",           "Cu_t",         "_Copy",
                                     "_Paste", "_Delete", "Select _All", "Insert _Emoji"};
  EXPECT_EQ(labels_of(menu.get()), expected);

  // Relabelled, each item is as usable as WebKit made it (Paste waits for the clipboard).
  EXPECT_FALSE(usable(menu.get(), WEBKIT_CONTEXT_MENU_ACTION_CUT));
  EXPECT_FALSE(usable(menu.get(), WEBKIT_CONTEXT_MENU_ACTION_COPY));
  EXPECT_FALSE(usable(menu.get(), WEBKIT_CONTEXT_MENU_ACTION_DELETE));
  EXPECT_TRUE(usable(menu.get(), WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL));
}

void no_clipboard_data(GtkClipboard*, GtkSelectionData*, guint, gpointer) {}

// Runs the main loop until the clipboard has answered a request for its targets: the owner
// answers such requests in the order they came, so also every request made before.
void wait_for_clipboard_answers(GtkClipboard* clipboard) {
  bool answered = false;
  gtk_clipboard_request_targets(
      clipboard,
      [](GtkClipboard*, GdkAtom*, gint, gpointer done) { *static_cast<bool*>(done) = true; },
      &answered);
  while (!answered) {
    g_main_context_iteration(nullptr, TRUE);
  }
}

struct ClipboardCase {
  const char* holds;
  void (*fill)(GtkClipboard*);
  bool paste_usable;
};

class PasteInTheMenu : public testing::TestWithParam<ClipboardCase> {};

// As in GTK's own text fields, Paste is usable only while the clipboard holds text.
TEST_P(PasteInTheMenu, IsUsableOnlyWithTextOnTheClipboard) {
  auto view = GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(webkit_web_view_new()));
  shell::gtk::offer_editing_menu_only(view.get());
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(
      gtk_widget_get_display(GTK_WIDGET(view.get())), GDK_SELECTION_CLIPBOARD);
  GetParam().fill(clipboard);
  wait_for_clipboard_answers(clipboard);

  auto menu = text_field_menu(view.get());
  wait_for_clipboard_answers(clipboard);
  EXPECT_EQ(usable(menu.get(), WEBKIT_CONTEXT_MENU_ACTION_PASTE), GetParam().paste_usable);
  gtk_clipboard_clear(clipboard);
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, PasteInTheMenu,
    testing::Values(
        ClipboardCase{"text",
                      [](GtkClipboard* clipboard) {
                        gtk_clipboard_set_text(clipboard, "吾輩は猫である。", -1);
                      },
                      true},
        ClipboardCase{"html_only",
                      [](GtkClipboard* clipboard) {
                        static const GtkTargetEntry html{const_cast<char*>("text/html"), 0, 0};
                        gtk_clipboard_set_with_data(clipboard, &html, 1, no_clipboard_data, nullptr,
                                                    nullptr);
                      },
                      false},
        ClipboardCase{"nothing", [](GtkClipboard* clipboard) { gtk_clipboard_clear(clipboard); },
                      false}),
    [](const testing::TestParamInfo<ClipboardCase>& info) {
      return std::string(info.param.holds);
    });

}  // namespace
}  // namespace backend_test
