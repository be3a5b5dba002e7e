/*
 * Finds the user's base folders through GLib and maps both scope variable names and option names
 * onto them. Only absolute paths from GLib are kept. confined_to_home compares real locations, so
 * a documents, desktop or download folder that resolves outside home is dropped.
 */
#include "shell/core/acl/base_folders.h"

#include <glib.h>

#include "shell/core/acl/path_resolution.h"

namespace shell {

namespace {

std::optional<std::string> absolute_or_nothing(const char* folder) {
  // A null or relative path from GLib counts as an unknown folder.
  if (folder == nullptr || folder[0] != '/') {
    return std::nullopt;
  }
  return std::string(folder);
}

bool lies_within(const std::string& location, const std::string& folder) {
  // The check needs a "/" boundary: "/home/u" contains "/home/u/Docs" but not "/home/u2", and a
  // root folder contains everything.
  return location == folder || folder == "/" || location.starts_with(folder + "/");
}

}  // namespace

BaseFolders BaseFolders::confined_to_home() const {
  // Home is kept as given, but the other three start absent. They come back only when shown to lie
  // within home, so a home that cannot be resolved drops all three.
  BaseFolders confined{home, std::nullopt, std::nullopt, std::nullopt};
  if (!home) {
    return confined;
  }
  const auto real_home = resolve_real_location(*home);
  if (!real_home) {
    return confined;
  }
  const auto inside = [&real_home](const std::optional<std::string>& folder) {
    if (!folder) {
      return std::optional<std::string>{};
    }
    const auto real = resolve_real_location(*folder);
    // Keeps the stored path, not its real location; a folder whose real location cannot be
    // resolved is dropped.
    return real && lies_within(real.value(), real_home.value()) ? folder : std::nullopt;
  };
  confined.document = inside(document);
  confined.desktop = inside(desktop);
  confined.download = inside(download);
  return confined;
}

BaseFolders BaseFolders::from_system() {
  return BaseFolders{
      absolute_or_nothing(g_get_home_dir()),
      absolute_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)),
      absolute_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP)),
      absolute_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)),
  };
}

std::optional<std::string> BaseFolders::folder_for(std::string_view variable) const {
  // Names are matched exactly and case-sensitively, without the "$".
  if (variable == "HOME") {
    return home;
  }
  if (variable == "DOCUMENT") {
    return document;
  }
  if (variable == "DESKTOP") {
    return desktop;
  }
  if (variable == "DOWNLOAD") {
    return download;
  }
  return std::nullopt;
}

std::optional<NamedBaseFolder> BaseFolders::named(std::string_view name) const {
  if (name == "home") {
    return NamedBaseFolder{"the home folder", home};
  }
  if (name == "document") {
    return NamedBaseFolder{"the documents folder", document};
  }
  if (name == "desktop") {
    return NamedBaseFolder{"the desktop folder", desktop};
  }
  if (name == "download") {
    return NamedBaseFolder{"the download folder", download};
  }
  return std::nullopt;
}

}  // namespace shell
