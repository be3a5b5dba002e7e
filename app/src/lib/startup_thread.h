#pragma once

#include <functional>
#include <string_view>

#include "shell/core/result.h"

namespace app {

// The start-up thread's name: 32 characters saying what it does. The system keeps only the first
// 15 for the thread itself; reports use the whole name.
inline constexpr std::string_view kStartupThreadName = "generated-context-builder-thread";
inline constexpr std::size_t kStartupThreadStackBytes = 8 * 1024 * 1024;

enum class StartupEnd { Finished, Fatal };

// Runs `body` on a thread of its own with an 8 MiB stack and waits for it. A fatal error on that
// thread (app::FatalError, or any other exception) is written to standard error as the fatal
// report, naming the thread, and ends it as StartupEnd::Fatal. Fails when the thread cannot be
// created: "unable to create thread with 8MiB stack: {error}", the error's code, kind and
// description (shell::os_error_debug_text()).
shell::Result<StartupEnd> run_on_startup_thread(std::function<void()> body);

}  // namespace app
