#pragma once

#include <cstdint>
#include <optional>

namespace app {

// The largest file the editor opens. The web view lays out the whole text twice (the text area
// and the preview) and answers nothing meanwhile: about 10 s for 8 MiB (2.8 million Japanese
// characters, several times a long novel), about a minute for 32 MiB and six minutes for 200 MB,
// at about 50 times the file's size in memory. Refusing a larger file at once keeps the window
// alive; saving is never limited. Set at build time (8 MiB); 0 only for the benchmarks.
inline constexpr std::optional<std::uint64_t> kLargestManuscriptBytes =
    DAZIV_LARGEST_MANUSCRIPT_BYTES == 0
        ? std::nullopt
        : std::optional<std::uint64_t>(DAZIV_LARGEST_MANUSCRIPT_BYTES);

}  // namespace app
