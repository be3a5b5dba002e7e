/*
 * Describes windows as plain data. WindowSpec gathers every option of one window, and the small
 * records and enums beside it give the types of its fields. Each type has defaulted equality, so
 * two specs are equal only when every field matches, including which WindowUrl alternative is
 * held.
 */
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace shell {

// Where a window's page comes from: a path inside the embedded front end, a web URL, or a URL
// with a scheme of its own.
struct AppPath {
  std::filesystem::path path;
  friend bool operator==(const AppPath&, const AppPath&) = default;
};
struct ExternalUrl {
  std::string url;
  friend bool operator==(const ExternalUrl&, const ExternalUrl&) = default;
};
struct CustomProtocolUrl {
  std::string url;
  friend bool operator==(const CustomProtocolUrl&, const CustomProtocolUrl&) = default;
};
using WindowUrl = std::variant<AppPath, ExternalUrl, CustomProtocolUrl>;

struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

struct PreventOverflowMargin {
  double width = 0;
  double height = 0;
  friend bool operator==(const PreventOverflowMargin&, const PreventOverflowMargin&) = default;
};
using PreventOverflow = std::variant<bool, PreventOverflowMargin>;

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Window effects are a platform feature the program never turns on; the record is carried so that
// the definition keeps its full shape.
struct WindowEffects {
  // With no fields, any two effect records are equal, so only whether window_effects is set
  // matters to WindowSpec equality.
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

// The definition of one window. Field order and defaults follow the shell's window table; sizes
// and positions are logical pixels.
struct WindowSpec {
  // Labels default to "main", so two specs left at their defaults share a label.
  std::string label = "main";
  bool create = true;
  // A new spec points at the front end's index.html, which is also the asset path that an empty
  // request resolves to.
  WindowUrl url = AppPath{"index.html"};
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  // Each coordinate is optional on its own, so a spec may carry x without y; nothing here ties
  // them to each other or to center.
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  // Unset, a flag and a margin are three distinct values: the variant holds either a flag or a
  // margin, and the optional adds the unset case.
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Shell Window";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  // Unset differs from false here and compares unequal to it.
  std::optional<bool> devtools;
  // A value-initialized Rgba is fully transparent black, since all four channels default to 0.
  std::optional<Rgba> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::filesystem::path> data_directory;
  // When set, this is exactly 16 bytes, compared element by element.
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
  bool general_autofill_enabled = true;

  friend bool operator==(const WindowSpec&, const WindowSpec&) = default;
};

}  // namespace shell
