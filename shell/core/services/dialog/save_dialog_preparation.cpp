/*
 * Splits the proposed path into components, rebuilds it, and asks the given directory test which
 * part names an existing folder. An existing folder becomes the start folder with no name.
 * Otherwise the last component becomes the name, and its parent becomes the start folder only if
 * that parent exists.
 */
#include "shell/core/services/dialog/save_dialog_preparation.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

struct Components {
  bool absolute = false;
  std::vector<std::string_view> parts;
};

// Empty components drop out, and so does "." after the first component.
Components components_of(std::string_view path) {
  Components result;
  result.absolute = path.starts_with('/');
  std::size_t start = 0;
  // The loop runs up to start == size so that the last component is read. For example, "./a//b/"
  // gives ".", "a", "b", while "/./a" gives just "a", because a leading "." is kept only in
  // relative paths.
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    const bool leading = result.parts.empty() && !result.absolute;
    if (!part.empty() && (part != "." || leading)) {
      result.parts.push_back(part);
    }
    start = end + 1;
  }
  return result;
}

std::string joined(const Components& components, std::size_t count) {
  std::string path = components.absolute ? "/" : "";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      path += '/';
    }
    path += components.parts[i];
  }
  return path;
}

}  // namespace

SaveDialogStart prepare_save_dialog(std::string_view proposed,
                                    const std::function<bool(const std::string&)>& is_directory) {
  const Components components = components_of(proposed);
  // Only an empty proposal ends here, before is_directory is called.
  if (components.parts.empty() && !components.absolute) {
    return {};
  }
  const std::string rebuilt = joined(components, components.parts.size());
  SaveDialogStart start;
  if (is_directory(rebuilt)) {
    start.start_folder = rebuilt;
    return start;
  }
  // Reached for "/" when "/" is not a directory: there is no component left to use as a name.
  if (components.parts.empty()) {
    return {};
  }
  start.file_name = std::string(components.parts.back());
  const std::size_t parent_count = components.parts.size() - 1;
  // A lone relative component such as "report.txt" has no parent to test, so only the name is set;
  // "/report.txt" tests "/" as its parent.
  if (parent_count > 0 || components.absolute) {
    std::string parent = joined(components, parent_count);
    if (is_directory(parent)) {
      start.start_folder = std::move(parent);
    }
  }
  return start;
}

bool is_existing_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace shell
