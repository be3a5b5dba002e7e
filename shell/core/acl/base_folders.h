#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// One of the base folders as a call's options name it: "home", "document", "desktop" or
// "download".
struct NamedBaseFolder {
  // As a reason names it: "the documents folder".
  std::string_view description;
  // Absent when the system cannot tell the folder.
  std::optional<std::string> location;
};

// The user's folders that the file-system scope's base-folder variables stand for ("$HOME",
// "$DOCUMENT", "$DESKTOP", "$DOWNLOAD"). A folder the system cannot tell is absent.
struct BaseFolders {
  std::optional<std::string> home;
  std::optional<std::string> document;
  std::optional<std::string> desktop;
  std::optional<std::string> download;

  // The home folder and the XDG user folders, as GLib reports them.
  static BaseFolders from_system();

  // The same folders with each of the documents, desktop and download folders kept only when it
  // lies in the home folder (or is the home folder), both judged by their real locations. Those
  // three come from the user-dirs file, which lies inside the home folder and so within what a
  // page may write: a folder named there must not widen the reach beyond the home folder.
  BaseFolders confined_to_home() const;

  // The folder that `variable` (without its "$") stands for; nothing for an absent folder or a
  // variable of some other name.
  std::optional<std::string> folder_for(std::string_view variable) const;

  // The folder a call's options name `name` (see NamedBaseFolder); nothing for a name of no base
  // folder.
  std::optional<NamedBaseFolder> named(std::string_view name) const;
};

}  // namespace shell
