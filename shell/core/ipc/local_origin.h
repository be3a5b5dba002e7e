#pragma once

#include <string>
#include <string_view>

namespace shell {

// The shell's own local origin: every page file and every page call is a request on it.
inline constexpr std::string_view kLocalScheme = "shell";
inline constexpr std::string_view kLocalHost = "localhost";
inline constexpr std::string_view kLocalOrigin = "shell://localhost";

// True when `url` is a page the shell serves itself (scheme and host compared without regard to
// ASCII case, as browsers normalise them).
bool is_local_url(std::string_view url);

// The address of a page file under the local origin: "shell://localhost/" and the path with
// every byte outside the unreserved characters and "/" percent-encoded.
std::string local_page_url(std::string_view path);

}  // namespace shell
