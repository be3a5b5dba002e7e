#pragma once

#include <string>
#include <string_view>

namespace shell {

// The system's description of an error code followed by " (os error {code})", for example
// "No such file or directory (os error 2)": how the shell names a failed system call in a text
// for the page or the writer.
std::string os_error_text(int code);

// The class of failure an error code belongs to, as a symbolic name ("not-found",
// "permission-denied", "would-block", ...); "other" for a code of no class named here.
std::string_view os_error_kind(int code);

// The same failure as a fatal report gives it, with its class as well:
// "Resource temporarily unavailable (os error 11, kind would-block)".
std::string os_error_debug_text(int code);

}  // namespace shell
