#pragma once

#include <array>
#include <cstdint>

namespace app {

inline constexpr std::uint32_t kDefaultWindowIconWidth = 32;
inline constexpr std::uint32_t kDefaultWindowIconHeight = 32;

// The decoded pixels of app/icons/32x32.png (RGBA, row by row from the top), generated when the
// program is built.
extern const std::array<std::uint8_t, kDefaultWindowIconWidth * kDefaultWindowIconHeight * 4>
    kDefaultWindowIconPixels;

}  // namespace app
