#include "app/context/fatal_error.h"

namespace app {

void raise_fatal(std::string message, std::source_location location) {
  throw FatalError(std::move(message), location);
}

std::string format_fatal_report(std::string_view thread_name, const FatalError& error) {
  const auto& where = error.location();
  return "fatal error in thread '" + std::string(thread_name) + "' at " + where.file_name() + ":" +
         std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n" +
         error.message() + "\n";
}

}  // namespace app
