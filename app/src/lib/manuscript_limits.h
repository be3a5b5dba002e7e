#pragma once

#include <cstdint>

namespace app {

// The largest file the editor opens. The web view lays out the whole text twice (the text area
// and the preview) and answers nothing meanwhile: about 10 s for 8 MiB (2.8 million Japanese
// characters, several times a long novel), about a minute for 32 MiB and six minutes for 200 MB,
// at about 50 times the file's size in memory. Refusing a larger file at once keeps the window
// alive; saving is never limited.
inline constexpr std::uint64_t kLargestManuscriptBytes = 8 * 1024 * 1024;

}  // namespace app
