#pragma once

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <string>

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

}  // namespace shell
