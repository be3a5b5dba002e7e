// Started with no display at all, the backend says what is missing instead of aborting.
#include <gtest/gtest.h>

#include "shell/core/platform/backend.h"

TEST(WithoutADisplay, InitNamesTheCause) {
  auto backend = shell::make_platform_backend();
  const auto started = backend->init();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message,
            "cannot open a display: is DISPLAY set and an X or Wayland session running?");
}
