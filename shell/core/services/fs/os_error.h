#pragma once

#include <string>

namespace shell {

// The system's description of an error code followed by " (os error {code})", for example
// "No such file or directory (os error 2)".
std::string os_error_text(int code);

}  // namespace shell
