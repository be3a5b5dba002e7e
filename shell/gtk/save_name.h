#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/core/platform/dialog_backend.h"

namespace shell::gtk {

// The extension a save dialog gives a name typed without one: the first filter's first
// extension, unless that is a wildcard.
std::optional<std::string> default_extension(const std::vector<FileFilter>& filters);

// Where a save chooser opens for a proposed name without a folder: the documents folder when the
// desktop names one (`documents`, null for none) that exists, else the home folder.
std::string folder_for_a_bare_name(const char* documents, const char* home);

// `path` with ".{extension}" appended when its last component has no extension of its own (no
// dot after the component's first character, so ".txt" and "notes." count as named).
std::string with_default_extension(const std::string& path, const std::string& extension);

}  // namespace shell::gtk
