/*
 * Runs a callable on its own POSIX thread with a larger stack and blocks until it ends. Any
 * exception derived from std::exception is turned into a fatal report and a Fatal result. The
 * state lives on the caller's stack and is handed to the thread by pointer. The caller reads the
 * outcome only after pthread_join, so the two threads never touch it at the same time.
 */
#include "app/src/lib/startup_thread.h"

#include <pthread.h>

#include <exception>
#include <string>

#include "app/context/fatal_error.h"
#include "shell/core/diagnostics.h"
#include "shell/core/text/os_error.h"

namespace app {

namespace {

// Linux thread names hold 15 characters plus the terminator, so the 32-character name is cut to
// "generated-conte".
constexpr std::size_t kSystemThreadNameLength = 15;

struct StartupState {
  std::function<void()> body;
  // Stays Finished unless one of the catch blocks in the trampoline sets Fatal.
  StartupEnd end = StartupEnd::Finished;
};

void report_fatal(const FatalError& error) {
  shell::write_fatal_report(kStartupThreadName, error.location(), error.message());
}

void* startup_trampoline(void* argument) {
  auto& state = *static_cast<StartupState*>(argument);
  const std::string system_name(kStartupThreadName.substr(0, kSystemThreadNameLength));
  pthread_setname_np(pthread_self(), system_name.c_str());
  try {
    state.body();
  } catch (const FatalError& error) {
    report_fatal(error);
    state.end = StartupEnd::Fatal;
  } catch (const std::exception& error) {
    // The thrower's location is unknown, so the report points at this catch. Exceptions not
    // derived from std::exception are not caught here.
    report_fatal(FatalError(error.what(), std::source_location::current()));
    state.end = StartupEnd::Fatal;
  }
  return nullptr;
}

shell::Error creation_failure(int code) {
  return shell::Error{shell::ErrorKind::Io, "unable to create thread with 8MiB stack: " +
                                                shell::os_error_debug_text(code)};
}

}  // namespace

shell::Result<StartupEnd> run_on_startup_thread(std::function<void()> body) {
  StartupState state{std::move(body)};
  pthread_attr_t attributes;
  if (const int code = pthread_attr_init(&attributes); code != 0) {
    return creation_failure(code);
  }
  // If the stack size cannot be set, no thread is created, but the attributes are still destroyed
  // before the code is reported.
  int code = pthread_attr_setstacksize(&attributes, kStartupThreadStackBytes);
  pthread_t thread{};
  if (code == 0) {
    code = pthread_create(&thread, &attributes, startup_trampoline, &state);
  }
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    return creation_failure(code);
  }
  pthread_join(thread, nullptr);
  return state.end;
}

}  // namespace app
