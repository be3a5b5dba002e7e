#pragma once

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <source_location>
#include <string>
#include <string_view>

#include "shell/core/text/concat.h"

namespace shell {

// Writes one line to standard error for whoever started the program: the program's name, a colon
// and the parts joined, as command-line tools write theirs. The line goes out in one write, so
// lines from several threads do not mix.
template <class... Parts>
void write_diagnostic(const Parts&... parts) {
  const std::string line = concat(program_invocation_short_name, ": ", parts..., "\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// The name fatal reports give the thread that runs main() and, with it, the event loop.
inline constexpr std::string_view kMainThreadName = "main";

// The report of an error that ends the program, as it goes to standard error: the thread's name,
// the source position and the message, each report ending in a line break:
//   fatal error in thread 'main' at shell/core/app/shell.cpp:{line}:{column}:
//   Failed to setup app: the web view cannot be created
// The build gives source positions from the top of the source tree.
inline std::string fatal_report(std::string_view thread_name, const std::source_location& where,
                                std::string_view message) {
  return concat("fatal error in thread '", thread_name, "' at ", where.file_name(), ":",
                std::to_string(where.line()), ":", std::to_string(where.column()), ":\n", message,
                "\n");
}

// Writes fatal_report() to standard error in one write and flushes it, since the process ends
// next.
inline void write_fatal_report(std::string_view thread_name, const std::source_location& where,
                               std::string_view message) {
  const std::string report = fatal_report(thread_name, where, message);
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
}

}  // namespace shell
