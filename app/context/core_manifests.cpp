// The manifests of the shell's core services and of the core as a whole.
#include "app/context/manifest_builder.h"
#include "app/context/manifests.h"

namespace app {

namespace {

// Each "Default" list names commands whose allow rules make up that service's default group. A
// matching "Other" list only gets its rule pairs, so those commands have to be granted by name.
constexpr std::string_view kAppDefault[] = {
    "version",         "name",
    "shell_version",   "identifier",
    "bundle_type",     "register_listener",
    "remove_listener", "supports_multiple_windows",
};
// Not in the app default group: "show", for example, gets allow-show and deny-show, but only a
// setting that names core:app:allow-show permits it.
constexpr std::string_view kAppOther[] = {
    "show", "hide", "exit", "restart", "set_theme", "set_badge_count", "clear_browsing_data",
};

constexpr std::string_view kEventDefault[] = {"listen", "unlisten", "emit", "emit_to"};

// Rule names turn underscores into hyphens, so "from_bytes" becomes allow-from-bytes.
constexpr std::string_view kImageDefault[] = {"new", "from_bytes", "from_path", "rgba", "size"};

// Unlike the window list, the menu default takes in every menu command, the setters included, and
// there is no "Other" list for menus.
constexpr std::string_view kMenuDefault[] = {
    "new",
    "append",
    "prepend",
    "insert",
    "remove",
    "remove_at",
    "items",
    "get",
    "popup",
    "create_default",
    "set_as_app_menu",
    "set_as_window_menu",
    "text",
    "set_text",
    "is_enabled",
    "set_enabled",
    "set_accelerator",
    "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp",
    "is_checked",
    "set_checked",
    "set_icon",
};

constexpr std::string_view kPathDefault[] = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute",
};

constexpr std::string_view kResourcesDefault[] = {"close"};

constexpr std::string_view kTrayDefault[] = {
    "new",
    "get_by_id",
    "remove_by_id",
    "set_icon",
    "set_menu",
    "set_tooltip",
    "set_title",
    "set_visible",
    "set_temp_dir_path",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_show_menu_on_left_click",
};

// Rule names for these follow the same pattern, for example allow-internal-toggle-devtools.
constexpr std::string_view kWebviewDefault[] = {"get_all_webviews", "webview_position",
                                                "webview_size", "internal_toggle_devtools"};
constexpr std::string_view kWebviewOther[] = {
    "create_webview",
    "create_webview_window",
    "set_webview_size",
    "set_webview_position",
    "set_webview_focus",
    "set_webview_zoom",
    "set_webview_background_color",
    "set_webview_auto_resize",
    "reparent",
    "show_webview",
    "hide_webview",
    "close_webview",
    "clear_webview_data",
    "print",
};

// Mostly queries, plus internal_toggle_maximize; all the window commands that change state live in
// kWindowOther.
constexpr std::string_view kWindowDefault[] = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize",
};
// close and destroy sit here, outside the window default group. That is why the program's access
// setting lists core:window:allow-close and core:window:allow-destroy next to core:window:default.
constexpr std::string_view kWindowOther[] = {
    "create",
    "close",
    "destroy",
    "center",
    "minimize",
    "unminimize",
    "maximize",
    "unmaximize",
    "toggle_maximize",
    "show",
    "hide",
    "set_focus",
    "set_focusable",
    "set_title",
    "set_size",
    "set_min_size",
    "set_max_size",
    "set_size_constraints",
    "set_position",
    "set_resizable",
    "set_maximizable",
    "set_minimizable",
    "set_closable",
    "set_decorations",
    "set_shadow",
    "set_always_on_top",
    "set_always_on_bottom",
    "set_fullscreen",
    "set_skip_taskbar",
    "set_icon",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_cursor_grab",
    "set_ignore_cursor_events",
    "set_enabled",
    "set_theme",
    "set_background_color",
    "set_content_protected",
    "set_visible_on_all_workspaces",
    "set_progress_bar",
    "set_badge_count",
    "set_title_bar_style",
    "set_effects",
    "start_dragging",
    "start_resize_dragging",
    "request_user_attention",
    "set_opacity",
    "set_parent",
    "reload",
};

// The members of the core-wide default group, each naming one service's default group in the form
// "core:<service>:default".
constexpr std::string_view kCoreDefault[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

}  // namespace

// The "core" manifest carries no rules of its own, only a default group that points at the
// services' default groups. Granting "core:default" therefore reaches every service listed in
// kCoreDefault.
void add_core_manifests(shell::ManifestMap& map) {
  shell::PermissionManifest core;
  set_default_group(core, kCoreDefault);
  map.emplace("core", std::move(core));
  map.emplace("core:app", core_service_manifest(kAppDefault, kAppOther));
  // An empty second list means the service has no commands outside its default group.
  map.emplace("core:event", core_service_manifest(kEventDefault, {}));
  map.emplace("core:image", core_service_manifest(kImageDefault, {}));
  map.emplace("core:menu", core_service_manifest(kMenuDefault, {}));
  map.emplace("core:path", core_service_manifest(kPathDefault, {}));
  map.emplace("core:resources", core_service_manifest(kResourcesDefault, {}));
  map.emplace("core:tray", core_service_manifest(kTrayDefault, {}));
  map.emplace("core:webview", core_service_manifest(kWebviewDefault, kWebviewOther));
  map.emplace("core:window", core_service_manifest(kWindowDefault, kWindowOther));
}

}  // namespace app
