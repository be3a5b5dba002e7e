#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace shell {

// RGBA pixels, row by row from the top, four bytes a pixel. The pixels are either static data of
// the program or owned by the image.
struct IconImage {
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  std::span<const std::uint8_t> bytes() const {
    if (const auto* borrowed = std::get_if<std::span<const std::uint8_t>>(&pixels)) {
      return *borrowed;
    }
    return std::get<std::vector<std::uint8_t>>(pixels);
  }

  friend bool operator==(const IconImage& a, const IconImage& b) {
    const auto pa = a.bytes();
    const auto pb = b.bytes();
    return a.width == b.width && a.height == b.height &&
           std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
  }
};

}  // namespace shell
