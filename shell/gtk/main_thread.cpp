/*
 * Lets any thread queue work for the GLib default main context and keeps exceptions out of C
 * callbacks. post_to_main moves each task to the heap and hands it to an idle source; run_task_cb
 * runs it once, and delete_task_cb frees it whether it ran or not.
 */
#include "shell/gtk/main_thread.h"

#include <glib.h>

#include <exception>
#include <memory>
#include <utility>

#include "shell/core/diagnostics.h"

namespace shell::gtk {
namespace {

gboolean run_task_cb(gpointer data) {
  run_without_throwing("a task posted to the main loop",
                       *static_cast<std::function<void()>*>(data));
  // Removing the source after one run means each posted task runs at most once; GLib then calls
  // delete_task_cb.
  return G_SOURCE_REMOVE;
}

void delete_task_cb(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_main(std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task_cb, owned.release(), delete_task_cb);
}

bool on_main_thread() {
  return g_main_context_is_owner(g_main_context_default()) != FALSE;
}

void run_without_throwing(const char* where, const std::function<void()>& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    write_diagnostic("internal error in ", where, ": ", error.what());
  } catch (...) {
    // Catching everything matters here: any exception escaping this noexcept function would
    // terminate the process.
    write_diagnostic("internal error in ", where, ": unknown exception");
  }
}

}  // namespace shell::gtk
