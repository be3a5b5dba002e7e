#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Where a save dialog opens and what its name box holds.
struct SaveDialogStart {
  std::optional<std::string> start_folder;
  std::optional<std::string> file_name;
  friend bool operator==(const SaveDialogStart&, const SaveDialogStart&) = default;
};

// Prepares a save dialog from the path the page proposes. The path is rebuilt from its
// components (repeated separators collapse); an existing folder is the start folder with an empty
// name; otherwise the parent folder is the start folder and the last component the name, and a
// bare name has no start folder. A start folder that is not an existing folder is dropped.
// `is_directory` tells whether a path names an existing folder.
SaveDialogStart prepare_save_dialog(std::string_view proposed,
                                    const std::function<bool(const std::string&)>& is_directory);

// The system's answer to `is_directory`.
bool is_existing_directory(const std::string& path);

}  // namespace shell
