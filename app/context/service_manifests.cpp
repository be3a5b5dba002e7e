// The manifests of the dialog and opener services.
#include "app/context/manifest_builder.h"
#include "app/context/manifests.h"

namespace app {

namespace {

// The one command that the allow and deny rules of both message-box aliases refer to.
constexpr std::string_view kMessage[] = {"message"};
constexpr std::string_view kDialogCommands[] = {"message", "open", "save"};
// The question and confirmation boxes are message boxes with other buttons.
constexpr std::string_view kMessageAliases[] = {"ask", "confirm"};
constexpr std::string_view kDialogDefault[] = {"allow-message", "allow-save", "allow-open"};

constexpr std::string_view kOpenerCommands[] = {"open_url", "open_path", "reveal_item_in_dir"};
constexpr std::string_view kOpenerDefault[] = {"allow-open-url", "allow-reveal-item-in-dir",
                                               "allow-default-urls"};
constexpr std::string_view kDefaultUrls[] = {"mailto:*", "tel:*", "http://*", "https://*"};

}  // namespace

void add_dialog_manifest(shell::ManifestMap& map) {
  shell::PermissionManifest dialog;
  for (const auto command : kDialogCommands) {
    add_command_rules(dialog, command);
  }
  for (const auto alias : kMessageAliases) {
    // Each alias gets a pair of rules named by allow_rule_name and deny_rule_name, and both name
    // only the message command: the allow rule passes it as the first list, and the deny rule as
    // the second.
    add_rule(dialog, allow_rule_name(alias), kMessage, {});
    add_rule(dialog, deny_rule_name(alias), {}, kMessage);
  }
  set_default_group(dialog, kDialogDefault);
  map.emplace("dialog", std::move(dialog));
}

void add_opener_manifest(shell::ManifestMap& map) {
  shell::PermissionManifest opener;
  for (const auto command : kOpenerCommands) {
    add_command_rules(opener, command);
  }
  std::vector<nlohmann::json> urls;
  for (const auto url : kDefaultUrls) {
    urls.push_back({{"url", url}});
  }
  add_rule(opener, "allow-default-urls", {}, {}, &urls);
  // The default group names allow-default-urls, which add_rule has just created above.
  set_default_group(opener, kOpenerDefault);
  map.emplace("opener", std::move(opener));
}

shell::ManifestMap build_manifest_map() {
  shell::ManifestMap map;
  add_core_manifests(map);
  add_dialog_manifest(map);
  add_fs_manifest(map);
  add_opener_manifest(map);
  return map;
}

}  // namespace app
