#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// What the bridge script is filled in with once per run.
struct BridgeSettings {
  std::string invoke_key;
  std::string os_name;
  std::string channel_fetch_command;
  // The largest call body the backend can carry to the shell; none when nothing bounds it.
  std::optional<std::size_t> largest_call_body;
};

// The operating system's name as pages see it.
std::string_view page_os_name();

// The bridge for the page of one window: the settings and the labels written in as JavaScript
// string literals by the JSON serialiser, so no value can change the script around it.
std::string render_bridge_script(const BridgeSettings& settings, std::string_view window_label,
                                 std::string_view webview_label);

}  // namespace shell
