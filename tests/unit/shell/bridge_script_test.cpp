/*
 * Checks render_bridge_script. Each setting and label must end up in the script as a quoted string
 * literal, escaped so it cannot end the literal early, and the largest call body must be written
 * as a number or null.
 */
#include "shell/core/page_scripts/bridge_script.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(BridgeScript, FillsInEveryValueAsAStringLiteral) {
  const std::string script = render_bridge_script(
      BridgeSettings{"k3y\"key", "linux", "plugin:__shell_channel__|fetch", std::nullopt},
      "main\");alert(1);//\u2028", "view</script>");
  // The first "SHELL_" in the script must be the start of "SHELL_INTERNALS".
  EXPECT_EQ(script.find("SHELL_"), script.find("SHELL_INTERNALS"));
  EXPECT_NE(script.find(R"(const invokeKey = "k3y\"key";)"), std::string::npos);
  EXPECT_NE(script.find(R"(const windowLabel = "main\");alert(1);//\u2028";)"), std::string::npos);
  EXPECT_NE(script.find(R"(const webviewLabel = "view</script>";)"), std::string::npos);
  EXPECT_NE(script.find(R"(const channelFetchCommand = "plugin:__shell_channel__|fetch";)"),
            std::string::npos);
}

TEST(BridgeScript, WritesTheLargestCallBodyAsANumberOrNull) {
  BridgeSettings settings{"key", "linux", "plugin:__shell_channel__|fetch", std::nullopt};
  EXPECT_NE(render_bridge_script(settings, "main", "main").find("const largestCallBody = null;"),
            std::string::npos);
  // std::nullopt renders as null, and a set value is written as a bare number.
  settings.largest_call_body = 4128768;
  EXPECT_NE(render_bridge_script(settings, "main", "main").find("const largestCallBody = 4128768;"),
            std::string::npos);
}

}  // namespace
}  // namespace shell
