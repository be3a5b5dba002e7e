/*
 * Works out the folder and extension that a save dialog proposes for a name. These are stateless
 * string and folder checks.
 */
#include "shell/gtk/save_name.h"

#include <glib.h>

namespace shell::gtk {

std::optional<std::string> default_extension(const std::vector<FileFilter>& filters) {
  if (filters.empty() || filters.front().extensions.empty()) {
    return std::nullopt;
  }
  const std::string& first = filters.front().extensions.front();
  // A glob such as "*", "t?t" or "[ch]", or an empty string, is not a usable extension.
  if (first.empty() || first.find_first_of("*?[") != std::string::npos) {
    return std::nullopt;
  }
  return first;
}

std::string folder_for_a_bare_name(const char* documents, const char* home) {
  if (documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)) {
    return documents;
  }
  return home;
}

std::string with_default_extension(const std::string& path, const std::string& extension) {
  const auto slash = path.find_last_of('/');
  const auto name_start = slash == std::string::npos ? 0 : slash + 1;
  // "/tmp/" has no name after its slash.
  if (name_start >= path.size()) {
    return path;  // no name to extend
  }
  // "notes." is kept as it is, "draft" becomes "draft.md", and ".notes" becomes ".notes.md"
  // because its only dot is the first character.
  if (path.find('.', name_start + 1) != std::string::npos) {
    return path;
  }
  return path + "." + extension;
}

}  // namespace shell::gtk
