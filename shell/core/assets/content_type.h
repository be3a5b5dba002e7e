#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace shell {

// The content type of a served file. `path` is the requested path (decoded, without its leading
// "/"), which decides even when a fallback candidate supplied `content`.
std::string_view content_type_for(std::string_view path, std::span<const std::uint8_t> content);

// The kind the content itself shows: an HTML page by its opening tag, or a binary format by its
// magic number. Nothing for anything else, plain text included.
std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> content);

}  // namespace shell
