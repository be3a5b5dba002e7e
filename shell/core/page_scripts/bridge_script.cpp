/*
 * Fills the embedded bridge template with one run's settings and one window's labels. Each
 * placeholder token is replaced everywhere with a JSON-serialised string literal. The largest call
 * body is written as a bare number, or null when unbounded.
 */
#include "shell/core/page_scripts/bridge_script.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "shell/core/page_scripts/embedded_scripts.h"

namespace shell {

namespace {

std::string js_string(std::string_view value) {
  return nlohmann::json(std::string(value))
      .dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

void replace_all(std::string& text, std::string_view token, const std::string& value) {
  // The search resumes after the inserted value, so a value that contains its own token is not
  // replaced again and the loop ends.
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
    text.replace(at, token.size(), value);
    at += value.size();
  }
}

}  // namespace

std::string_view page_os_name() {
#if defined(__linux__)
  // Only Linux builds compile; any other target stops at the #error.
  return "linux";
#else
#error "pages are only told the name of the systems the shell runs on"
#endif
}

std::string render_bridge_script(const BridgeSettings& settings, std::string_view window_label,
                                 std::string_view webview_label) {
  std::string script(embedded_scripts::kBridgeTemplate);
  const std::vector<std::pair<std::string_view, std::string>> values = {
      {"SHELL_INVOKE_KEY", js_string(settings.invoke_key)},
      {"SHELL_OS_NAME", js_string(settings.os_name)},
      {"SHELL_CHANNEL_FETCH_COMMAND", js_string(settings.channel_fetch_command)},
      {"SHELL_WINDOW_LABEL", js_string(window_label)},
      {"SHELL_WEBVIEW_LABEL", js_string(webview_label)},
      {"SHELL_LARGEST_CALL_BODY",
       settings.largest_call_body ? std::to_string(*settings.largest_call_body) : "null"},
  };
  for (const auto& [token, value] : values) {
    replace_all(script, token, value);
  }
  return script;
}

}  // namespace shell
