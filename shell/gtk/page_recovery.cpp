/*
 * Counts the ends of a window's web process in a one-minute sliding window. Each end reloads the
 * start page until the third end within a minute; from then on the window stops reloading for
 * good. Either way, a modal box tells the writer. m_message is a weak pointer, so it goes null
 * when the box is destroyed by its OK button or by its parent, and the destructor destroys a box
 * that is still shown.
 */
#include "shell/gtk/page_recovery.h"

#include <string>

#include "shell/core/diagnostics.h"
#include "shell/gtk/navigation_policy.h"

namespace shell::gtk {
namespace {

constexpr const char* kTitle = "ページが停止しました";
constexpr const char* kReloadedText =
    "ページが停止したため、読み込み直しました。\n\n"
    "停止する前に保存していなかった本文は失われました。";
constexpr const char* kGaveUpText =
    "ページが何度も停止したため、これ以上は読み込み直しません。\n\n"
    "停止する前に保存していなかった本文は失われました。\n"
    "このウィンドウは、確認なしで閉じることができます。";

}  // namespace

PageRecovery::~PageRecovery() {
  if (m_message != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(m_message), reinterpret_cast<gpointer*>(&m_message));
    gtk_widget_destroy(m_message);
  }
}

PageRecovery::Outcome PageRecovery::count_end(Clock::time_point now) {
  // Once the window has given up, later ends are not recorded, and the answer stays GaveUp.
  if (m_gave_up) {
    return Outcome::GaveUp;
  }
  m_recent_ends.push_back(now);
  // Ends at 0 s, 30 s and 70 s: at 70 s the entry from 0 s is dropped, 2 remain, Reloaded. Ends at
  // 0 s, 30 s and 50 s leave 3, GaveUp. The new entry is 0 s old, so the loop never empties the
  // deque.
  while (now - m_recent_ends.front() >= kWithin) {
    m_recent_ends.pop_front();
  }
  m_gave_up = m_recent_ends.size() >= kEndsBeforeGivingUp;
  return m_gave_up ? Outcome::GaveUp : Outcome::Reloaded;
}

PageRecovery::Outcome PageRecovery::page_ended(GtkWindow* window, WebKitWebView* view,
                                               Clock::time_point now) {
  const Outcome outcome = count_end(now);
  if (outcome == Outcome::Reloaded) {
    write_diagnostic("loading the page again");
    load_start_page(view);
  } else {
    write_diagnostic("the page stopped ", std::to_string(kEndsBeforeGivingUp),
                     " times within a minute; it is not loaded again");
  }
  tell_writer(window, outcome);
  return outcome;
}

void PageRecovery::tell_writer(GtkWindow* window, Outcome outcome) {
  // One box at a time: a later end replaces what an earlier one said.
  if (m_message != nullptr) {
    gtk_widget_destroy(m_message);
  }
  // The text is an argument, never the format.
  m_message = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      outcome == Outcome::Reloaded ? GTK_MESSAGE_WARNING : GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
      outcome == Outcome::Reloaded ? kReloadedText : kGaveUpText);
  // The weak pointer nulls m_message when the box is finalized, so neither the destructor nor the
  // next call destroys it twice.
  g_object_add_weak_pointer(G_OBJECT(m_message), reinterpret_cast<gpointer*>(&m_message));
  gtk_window_set_title(GTK_WINDOW(m_message), kTitle);
  // Any response, OK or closing the box, destroys it.
  g_signal_connect(m_message, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show_all(m_message);
}

}  // namespace shell::gtk
