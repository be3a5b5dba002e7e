#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace shell::gtk {

// Tells when a new document starts in the top frame of a view on `scripts` without a load that
// the view committed: the page was replaced in place (a javascript: address's value, for one),
// and what it had registered with the shell is gone with it. Every committed load of the view
// must be reported with load_committed(). Lives no longer than `scripts`.
class DocumentWatch {
 public:
  using Replaced = std::function<void()>;

  DocumentWatch(WebKitUserContentManager* scripts, Replaced on_replaced);
  DocumentWatch(const DocumentWatch&) = delete;
  DocumentWatch& operator=(const DocumentWatch&) = delete;
  ~DocumentWatch();

  // The view committed a load: the next document to start is that load's.
  void load_committed() { ++m_committed_loads; }

 private:
  static void document_started_cb(WebKitUserContentManager*, WebKitJavascriptResult*,
                                  gpointer self);

  WebKitUserContentManager* m_scripts;
  Replaced m_on_replaced;
  // Committed loads whose document has not started yet. A count, not a flag: a view swapped out
  // for another may still report the start of its last document.
  int m_committed_loads = 0;
};

}  // namespace shell::gtk
