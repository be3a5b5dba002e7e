#pragma once

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace app {

// A failure that ends the start-up thread and, with it, the program. Raised while the application
// context is built; the thread's trampoline catches it, writes format_fatal_report() to standard
// error and ends the process.
class FatalError : public std::exception {
 public:
  FatalError(std::string message, std::source_location location)
      : m_message(std::move(message)), m_location(location) {}

  const char* what() const noexcept override { return m_message.c_str(); }
  const std::string& message() const { return m_message; }
  const std::source_location& location() const { return m_location; }

 private:
  std::string m_message;
  std::source_location m_location;
};

[[noreturn]] void raise_fatal(std::string message,
                              std::source_location location = std::source_location::current());

// The report of a fatal error as it goes to standard error (shell::fatal_report()): the thread's
// name, the source position and the message, ending in a line break.
std::string format_fatal_report(std::string_view thread_name, const FatalError& error);

}  // namespace app
