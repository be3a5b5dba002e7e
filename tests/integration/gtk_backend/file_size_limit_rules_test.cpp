// What the file-size limit leaves to WebKit's plumbing: the largest request body, and whether the
// window's picture can be handed over at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "shell/gtk/file_size_limit.h"

namespace {

using shell::gtk::largest_request_body;
using shell::gtk::largest_window;
using shell::gtk::undrawable_window;

// A missing limit means no cap on the body. Otherwise 64 KiB is held back for the rest of the
// request: 4 MiB gives 4,194,304 − 65,536 = 4,128,768 bytes. A 1024-byte limit is smaller than
// that room, so the body may hold 0 bytes instead of a wrapped size.
TEST(FileSizeLimit, LeavesRoomForTheRequestAroundItsBody) {
  EXPECT_EQ(largest_request_body(std::nullopt), std::nullopt);
  EXPECT_EQ(largest_request_body(std::uint64_t{4} << 20), (std::size_t{4} << 20) - 64 * 1024);
  EXPECT_EQ(largest_request_body(1024), 0u);
}

// One row per limit; an empty limit stands for none, and drawable is true when undrawable_window
// should give no reason.
struct WindowCase {
  const char* name;
  std::optional<std::uint64_t> limit;
  int scale;
  bool drawable;
};
// Shows only the row's name in test output, not its fields.
void PrintTo(const WindowCase& row, std::ostream* out) {
  *out << row.name;
}

class WindowUnderALimit : public testing::TestWithParam<WindowCase> {};

// A 1280 x 720 window: 3,686,400 bytes of picture at scale 1, four times that at scale 2.
TEST_P(WindowUnderALimit, IsDrawableOnlyWhenItsPictureFits) {
  const auto& row = GetParam();
  // undrawable_window gives a reason only when the picture does not fit; value_or("") prints
  // nothing for a drawable window.
  const auto why = undrawable_window(row.limit, 1280, 720, row.scale);
  EXPECT_EQ(!why.has_value(), row.drawable) << why.value_or("");
}

// The picture is four bytes per pixel: 1280 × 720 = 921,600 pixels, so 3,686,400 bytes. One byte
// less fails, and 2 MiB (2,097,152) fails. At scale 2 the picture is 14,745,600 bytes, far beyond
// 4 MiB.
INSTANTIATE_TEST_SUITE_P(Limits, WindowUnderALimit,
                         testing::Values(WindowCase{"NoLimit", std::nullopt, 1, true},
                                         WindowCase{"ExactlyThePicture", 3686400, 1, true},
                                         WindowCase{"OneByteShort", 3686399, 1, false},
                                         WindowCase{"TwoMiB", 2u << 20, 1, false},
                                         WindowCase{"FourMiBAtScaleTwo", 4u << 20, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason names both numbers, the limit and the picture's size, and tells how to get past it.
TEST(WindowUnderALimit, SaysWhatItNeedsAndWhatTheLimitIs) {
  EXPECT_EQ(undrawable_window(1024, 1280, 720, 1),
            "the window cannot be shown: the file-size limit (ulimit -f) of 1024 bytes is smaller "
            "than the 3686400 bytes of its picture; start the program with a larger limit");
}

// max_width and max_height are the definition's largest size, empty when it sets none; width and
// height are the expected result.
struct LargestCase {
  const char* name;
  std::optional<std::uint64_t> limit;
  std::optional<int> max_width;
  std::optional<int> max_height;
  int scale;
  int width;
  int height;
};
void PrintTo(const LargestCase& row, std::ostream* out) {
  *out << row.name;
}

class LargestWindow : public testing::TestWithParam<LargestCase> {};

// A 1280 x 720 window; 4 MiB hold 1,048,576 pixels at scale 1, a quarter of that at scale 2.
TEST_P(LargestWindow, GrowsOnlyAsFarAsItsPictureFits) {
  const auto& row = GetParam();
  const auto largest =
      largest_window(row.limit, 1280, 720, row.max_width, row.max_height, row.scale);
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->width, row.width);
  EXPECT_EQ(largest->height, row.height);
  // Whatever size is chosen must itself pass undrawable_window under the same limit and scale.
  EXPECT_EQ(undrawable_window(row.limit, largest->width, largest->height, row.scale), std::nullopt);
}

constexpr std::uint64_t kFourMiB = 4u << 20;
constexpr int kUnbounded = 32767;  // X's largest window side

// 4 MiB over four bytes is 1,048,576 pixels. At 16:9 that is 1365 × 768 = 1,048,320, and 1366
// would overflow. At scale 2 it is 682 × 384. A 1300 width leaves 1,048,576 / 1300 → 806 rows.
// With no limit, a missing height becomes kUnbounded.
INSTANTIATE_TEST_SUITE_P(Limits, LargestWindow,
                         testing::Values(LargestCase{"OnlyTheDefinitionsWidth", std::nullopt, 1500,
                                                     std::nullopt, 1, 1500, kUnbounded},
                                         LargestCase{"FourMiBAtTheWindowsProportions", kFourMiB,
                                                     std::nullopt, std::nullopt, 1, 1365, 768},
                                         LargestCase{"FourMiBAtScaleTwo", kFourMiB, std::nullopt,
                                                     std::nullopt, 2, 682, 384},
                                         LargestCase{"NarrowerDefinitionLeavesRoomInHeight",
                                                     kFourMiB, 1300, std::nullopt, 1, 1300, 806},
                                         LargestCase{"LowerDefinitionKeepsItsHeight", kFourMiB,
                                                     std::nullopt, 700, 1, 1365, 700},
                                         LargestCase{"DefinitionWithinTheLimit", kFourMiB, 1000,
                                                     600, 1, 1000, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

// With neither a limit nor a largest size there is nothing to bound the window, so no size is
// given.
TEST(LargestWindow, HasNoneWithoutALimitOrALargestSize) {
  EXPECT_EQ(largest_window(std::nullopt, 1280, 720, std::nullopt, std::nullopt, 1), std::nullopt);
}

}  // namespace
