// Runs the backend's tests on the display the harness gives (tests/harness/with-xvfb.sh).
#include <gtest/gtest.h>

#include <iostream>

#include "tests/integration/gtk_backend/backend_harness.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (auto started = backend_test::backend().init(); !started) {
    std::cerr << "the backend could not start: " << started.error().message << '\n';
    return 1;
  }
  backend_test::backend().register_local_scheme("shell", backend_test::host());
  return RUN_ALL_TESTS();
}
