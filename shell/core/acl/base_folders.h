#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The user's folders that the file-system scope's base-folder variables stand for ("$HOME",
// "$DOCUMENT", "$DESKTOP", "$DOWNLOAD"). A folder the system cannot tell is absent.
struct BaseFolders {
  std::optional<std::string> home;
  std::optional<std::string> document;
  std::optional<std::string> desktop;
  std::optional<std::string> download;

  // The home folder and the XDG user folders, as GLib reports them.
  static BaseFolders from_system();

  // The folder that `variable` (without its "$") stands for; nothing for an absent folder or a
  // variable of some other name.
  std::optional<std::string> folder_for(std::string_view variable) const;
};

}  // namespace shell
