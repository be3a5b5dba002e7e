#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>

namespace shell::gtk {

// Brings a window's page back when its web process has ended (killed, crashed, out of memory):
// the start page is loaded again, as at start-up, and a message box tells the writer that the
// text not saved before then is lost. A page that ends again and again is not reloaded without
// end: at the third end within a minute the window gives up, says so and stays empty (with no
// page there is nothing to hold a close request, so it closes without a question).
class PageRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kEndsBeforeGivingUp = 3;
  static constexpr Clock::duration kWithin = std::chrono::minutes(1);

  enum class Outcome { Reloaded, GaveUp };

  PageRecovery() = default;
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;
  ~PageRecovery();

  // The page of `view`, in `window`, has ended at `now`.
  Outcome page_ended(GtkWindow* window, WebKitWebView* view, Clock::time_point now);

  // Counts one end at `now` and tells whether the page may be loaded again.
  Outcome count_end(Clock::time_point now);

 private:
  void tell_writer(GtkWindow* window, Outcome outcome);

  std::deque<Clock::time_point> m_recent_ends;
  bool m_gave_up = false;
  GtkWidget* m_message = nullptr;  // the box on screen, if any (a weak pointer)
};

}  // namespace shell::gtk
