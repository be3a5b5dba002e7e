// The manifest of the file-system service: the rule pair of each command, the compound rules,
// and the scope rules and folder groups over the base folders.
#include <string>
#include <vector>

#include "app/context/manifest_builder.h"
#include "app/context/manifests.h"

namespace app {

namespace {

// Each command gets the plain allow-/deny- rule pair. For example, read_text_file gives
// allow-read-text-file, which the program's setting grants as fs:allow-read-text-file.
constexpr std::string_view kCommands[] = {
    "copy_file",
    "create",
    "exists",
    "fstat",
    "ftruncate",
    "lstat",
    "mkdir",
    "open",
    "read",
    "read_dir",
    "read_file",
    "read_text_file",
    "read_text_file_lines",
    "read_text_file_lines_next",
    "remove",
    "rename",
    "seek",
    "size",
    "start_accessing_security_scoped_resource",
    "stat",
    "stop_accessing_security_scoped_resource",
    "truncate",
    "unwatch",
    "watch",
    "write",
    "write_file",
    "write_text_file",
};

// A named rule that allows several commands; it is added with no denied commands and no scope.
struct CompoundRule {
  std::string_view identifier;
  Names allowed;
};

constexpr std::string_view kReadTextFileLines[] = {"read_text_file_lines",
                                                   "read_text_file_lines_next"};
constexpr std::string_view kWriteFile[] = {"write_file", "open", "write"};

constexpr std::string_view kReadAll[] = {"read_dir",
                                         "read_file",
                                         "read",
                                         "open",
                                         "read_text_file",
                                         "read_text_file_lines",
                                         "read_text_file_lines_next",
                                         "seek",
                                         "stat",
                                         "lstat",
                                         "fstat",
                                         "exists",
                                         "watch",
                                         "unwatch"};
// The same as kReadMeta without "size".
constexpr std::string_view kReadDirs[] = {"read_dir", "stat", "lstat", "fstat", "exists"};
// Reads a file and its metadata; kReadAll adds read_dir, watch and unwatch to these. Neither list
// includes size.
constexpr std::string_view kReadFiles[] = {"read_file",
                                           "read",
                                           "open",
                                           "read_text_file",
                                           "read_text_file_lines",
                                           "read_text_file_lines_next",
                                           "seek",
                                           "stat",
                                           "lstat",
                                           "fstat",
                                           "exists"};
constexpr std::string_view kReadMeta[] = {"read_dir", "stat", "lstat", "fstat", "exists", "size"};
constexpr std::string_view kWriteAll[] = {"mkdir",      "create",         "copy_file", "remove",
                                          "rename",     "truncate",       "ftruncate", "write",
                                          "write_file", "write_text_file"};
// kWriteAll without "mkdir": writing files, but no new folders.
constexpr std::string_view kWriteFiles[] = {"create", "copy_file",  "remove",
                                            "rename", "truncate",   "ftruncate",
                                            "write",  "write_file", "write_text_file"};
// These two allow the names of scope rules as if they were commands; no command bears them.
constexpr std::string_view kCreateAppSpecificDirs[] = {"mkdir", "scope-app-index"};
constexpr std::string_view kReadAppSpecificDirsRecursive[] = {"read_dir",
                                                              "read_file",
                                                              "read_text_file",
                                                              "read_text_file_lines",
                                                              "read_text_file_lines_next",
                                                              "exists",
                                                              "scope-app-recursive"};

// The first two replace plain rules of the same name: they allow more than their one command.
constexpr CompoundRule kCompoundRules[] = {
    {"allow-read-text-file-lines", kReadTextFileLines},
    {"allow-write-file", kWriteFile},
    {"read-all", kReadAll},
    {"read-dirs", kReadDirs},
    {"read-files", kReadFiles},
    {"read-meta", kReadMeta},
    {"write-all", kWriteAll},
    {"write-files", kWriteFiles},
    {"create-app-specific-dirs", kCreateAppSpecificDirs},
    {"read-app-specific-dirs-recursive", kReadAppSpecificDirsRecursive},
};

// These rules allow and deny nothing and carry no scope. The two deny-webview-data rules are
// members of the deny-default group built below.
constexpr std::string_view kEmptyRules[] = {"scope", "deny-webview-data-linux",
                                            "deny-webview-data-windows"};

// The base folder "app" stands for five folders of the program; every other name for the one
// folder of its own upper-case name.
constexpr std::string_view kAppFolderVariables[] = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA",
                                                    "$APPCACHE", "$APPLOG"};
// 25 names. Each gets three scope rules and six groups from add_folder.
constexpr std::string_view kBaseFolders[] = {
    "app",     "appcache", "appconfig", "appdata", "applocaldata", "applog",   "audio",
    "cache",   "config",   "data",      "desktop", "document",     "download", "exe",
    "font",    "home",     "localdata", "log",     "picture",      "public",   "resource",
    "runtime", "temp",     "template",  "video",
};

// The folder groups: each joins a compound rule with a scope rule of the folder.
struct FolderGroup {
  // Appended to "allow-<folder>" to form the group identifier.
  std::string_view suffix;
  // The compound rule that the group lists first.
  std::string_view compound_rule;
  // Appended to "scope-<folder>" to pick the scope rule. The empty suffix picks the plain scope
  // rule, which covers the folder and its direct entries.
  std::string_view scope_suffix;
};
// For example, "home" with "-read-recursive" gives the group allow-home-read-recursive, whose
// members are read-all and scope-home-recursive.
constexpr FolderGroup kFolderGroups[] = {
    {"-meta", "read-meta", "-index"}, {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},        {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},      {"-write-recursive", "write-all", "-recursive"},
};

constexpr std::string_view kDenyDefault[] = {"deny-webview-data-linux",
                                             "deny-webview-data-windows"};
// The fs default group names two compound rules and the deny-default group added at the end of
// add_fs_manifest.
constexpr std::string_view kFsDefault[] = {"create-app-specific-dirs",
                                           "read-app-specific-dirs-recursive", "deny-default"};

// Turns a base-folder name into its path variables. "app" expands to five variables; any other
// name becomes "$" plus the name in upper case.
std::vector<std::string> folder_variables(std::string_view name) {
  if (name == "app") {
    return {std::begin(kAppFolderVariables), std::end(kAppFolderVariables)};
  }
  std::string variable = "$";
  for (const char c : name) {
    // The shift is correct only for lower-case letters, and every name in kBaseFolders is made
    // only of them. For example, "localdata" gives "$LOCALDATA".
    variable.push_back(static_cast<char>(c - 'a' + 'A'));
  }
  return {variable};
}

enum class Beneath { Nothing, DirectEntries, Everything };

std::vector<nlohmann::json> folder_scope(const std::vector<std::string>& variables,
                                         Beneath beneath) {
  std::vector<nlohmann::json> scope;
  for (const auto& variable : variables) {
    scope.push_back({{"path", variable}});
    if (beneath == Beneath::DirectEntries) {
      scope.push_back({{"path", variable + "/*"}});
    } else if (beneath == Beneath::Everything) {
      scope.push_back({{"path", variable + "/**"}});
    }
  }
  return scope;
}

// Adds three scope rules per folder: scope-<name> for the folder and its direct entries,
// scope-<name>-index for the folder alone, and scope-<name>-recursive for everything beneath it.
void add_folder(shell::PermissionManifest& fs, std::string_view name) {
  const auto variables = folder_variables(name);
  const std::string scope_rule = "scope-" + std::string(name);
  const auto direct = folder_scope(variables, Beneath::DirectEntries);
  const auto index = folder_scope(variables, Beneath::Nothing);
  const auto recursive = folder_scope(variables, Beneath::Everything);
  add_rule(fs, scope_rule, {}, {}, &direct);
  add_rule(fs, scope_rule + "-index", {}, {}, &index);
  add_rule(fs, scope_rule + "-recursive", {}, {}, &recursive);

  // Adds six groups per folder, one for each kFolderGroups entry, each pairing a compound rule
  // with one of the scope rules added above.
  for (const auto& group : kFolderGroups) {
    const std::string scope_member = scope_rule + std::string(group.scope_suffix);
    // The array holds views into scope_member, which stays alive until add_group has copied them.
    const std::string_view members[] = {group.compound_rule, scope_member};
    add_group(fs, "allow-" + std::string(name) + std::string(group.suffix), members);
  }
}

}  // namespace

// The order matters. Rules are stored with insert_or_assign, so the plain command rules must come
// first for allow-read-text-file-lines and allow-write-file to be replaced by their compound
// versions.
void add_fs_manifest(shell::ManifestMap& map) {
  shell::PermissionManifest fs;
  for (const auto command : kCommands) {
    add_command_rules(fs, command);
  }
  for (const auto& rule : kCompoundRules) {
    add_rule(fs, rule.identifier, rule.allowed, {});
  }
  for (const auto rule : kEmptyRules) {
    add_rule(fs, rule, {}, {});
  }
  for (const auto name : kBaseFolders) {
    add_folder(fs, name);
  }
  // Created here, after the folders; the default group names it through kFsDefault.
  add_group(fs, "deny-default", kDenyDefault);
  set_default_group(fs, kFsDefault);
  map.emplace("fs", std::move(fs));
}

}  // namespace app
