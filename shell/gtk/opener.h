#pragma once

#include <string_view>

#include "shell/core/result.h"

namespace shell::gtk {

// Opens a URI, or an absolute path, with the desktop's default handler.
Result<void> open_with_default_handler(std::string_view uri_or_path);

// Asks the desktop's file manager to show `path` selected; where no file manager answers, opens
// the folder that holds it instead.
Result<void> reveal_in_file_manager(std::string_view path);

}  // namespace shell::gtk
