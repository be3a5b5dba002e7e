#include "shell/core/acl/base_folders.h"

#include <glib.h>

namespace shell {

namespace {

std::optional<std::string> absolute_or_nothing(const char* folder) {
  if (folder == nullptr || folder[0] != '/') {
    return std::nullopt;
  }
  return std::string(folder);
}

}  // namespace

BaseFolders BaseFolders::from_system() {
  return BaseFolders{
      absolute_or_nothing(g_get_home_dir()),
      absolute_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)),
      absolute_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP)),
      absolute_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)),
  };
}

std::optional<std::string> BaseFolders::folder_for(std::string_view variable) const {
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

}  // namespace shell
