#pragma once

#include <functional>

namespace shell::gtk {

// Queues `task` on the default main context. Safe from any thread; the task never runs inline.
// A task that is never run (the loop ended first) is still destroyed.
void post_to_main(std::function<void()> task);

// True on the thread that runs the default main context.
bool on_main_thread();

// Runs `body`, writing any exception to standard error instead of letting it reach GLib, which
// cannot unwind through C frames. `where` names the callback in that line.
void run_without_throwing(const char* where, const std::function<void()>& body) noexcept;

}  // namespace shell::gtk
