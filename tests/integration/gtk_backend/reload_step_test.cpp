// A reload is refused at the step itself: the start page is not asked for a second time, so
// nothing the page is still fetching is cancelled by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/integration/gtk_backend/backend_harness.h"

namespace backend_test {
namespace {

class ReloadStep : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { host().reset(); }
  void TearDown() override { close_main_window(); }
};

TEST_P(ReloadStep, DoesNotAskForTheStartPageAgain) {
  host().pages["/index.html"] =
      page_running(std::string("await report({loaded: true});\n") + GetParam() +
                   ";\n"
                   "await new Promise(done => setTimeout(done, 1500));\n"
                   "await report({stayed: true});");
  ASSERT_TRUE(open_main_window());
  ASSERT_TRUE(spin_until([] { return host().reports().size() >= 2; }, 30s));
  spin_for(500ms);
  EXPECT_EQ(host().reports(),
            (std::vector<nlohmann::json>{{{"loaded", true}}, {{"stayed", true}}}));
  const auto served = host().served();
  EXPECT_EQ(std::count(served.begin(), served.end(), "/index.html"), 1)
      << "the start page was asked for again";
}

INSTANTIATE_TEST_SUITE_P(Steps, ReloadStep, testing::Values("location.reload()", "history.go(0)"));

}  // namespace
}  // namespace backend_test
