#pragma once

#include <cstdint>
#include <vector>

namespace shell {

// Raw bytes as they cross the shell: a request's or an answer's body, a file's contents.
using Bytes = std::vector<std::uint8_t>;

}  // namespace shell
