#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/core/result.h"

namespace shell {

inline constexpr std::size_t kInvokeKeyBytes = 16;

// A fresh per-run invoke key: 16 bytes from the system's random source as 20 Z85 characters.
Result<std::string> make_invoke_key();

// Whether a call's key equals the run's key. Takes the same time wherever the texts differ, so
// the page cannot learn the key a character at a time.
bool invoke_key_matches(std::string_view expected, std::string_view offered);

}  // namespace shell
