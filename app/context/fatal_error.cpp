#include "app/context/fatal_error.h"

#include "shell/core/diagnostics.h"

namespace app {

void raise_fatal(std::string message, std::source_location location) {
  throw FatalError(std::move(message), location);
}

std::string format_fatal_report(std::string_view thread_name, const FatalError& error) {
  return shell::fatal_report(thread_name, error.location(), error.message());
}

}  // namespace app
