#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/core/context/window_spec.h"

namespace shell {

// Security settings of the page. Every one is empty or off unless a program switches it on.
struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool isolation = false;
  std::vector<std::string> capabilities;
  std::optional<std::unordered_map<std::string, std::string>> headers;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_scope;

  friend bool operator==(const SecurityConfig&, const SecurityConfig&) = default;
};

enum class WebviewInstallMode { Downloaded, FixedRuntime };

struct BundleConfig {
  std::vector<std::string> icons;
  WebviewInstallMode webview_install_mode = WebviewInstallMode::Downloaded;
  // Only meaningful with WebviewInstallMode::FixedRuntime.
  std::optional<std::filesystem::path> fixed_runtime_folder;

  friend bool operator==(const BundleConfig&, const BundleConfig&) = default;
};

struct BuildConfig {
  std::filesystem::path frontend_dist;

  friend bool operator==(const BuildConfig&, const BuildConfig&) = default;
};

// The program's whole compiled-in configuration.
struct AppConfiguration {
  // Identity.
  std::string product_name;
  std::string version;
  std::string identifier;

  // Application.
  std::vector<WindowSpec> windows;
  bool with_global_page_api = false;
  SecurityConfig security;

  BuildConfig build;
  BundleConfig bundle;

  // Service name to its configuration; absent services run with their defaults.
  std::unordered_map<std::string, nlohmann::json> services;

  // Keyed tables that a program may fill; each carries its own hash seed, so two configurations
  // compare equal by content only.
  std::unordered_map<std::string, std::string> bundle_file_associations;
  std::unordered_map<std::string, std::string> bundle_resources;
  std::unordered_map<std::string, std::string> bundle_extra_files;
  std::unordered_map<std::string, std::string> linux_deb_files;

  friend bool operator==(const AppConfiguration&, const AppConfiguration&) = default;
};

}  // namespace shell
