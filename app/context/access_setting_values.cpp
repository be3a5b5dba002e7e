/*
 * Builds the access setting granted to the program's page, combining the core and window defaults,
 * the dialog and opener defaults, and a set of file-system permissions.
 */
#include "app/context/access_setting_values.h"

namespace app {

shell::AccessSetting program_access_setting() {
  // The file-system entries allow listing folders and reading or writing text files. They also
  // allow recursive reading of the home, document, desktop and download folders; window close and
  // destroy are granted one by one on top of the window defaults.
  return shell::AccessSetting{
      .window_patterns = {"main"},
      .webview_patterns = {},
      .remote_url_pattern = std::nullopt,
      .permissions =
          {
              "core:default",
              "core:window:default",
              "core:window:allow-close",
              "core:window:allow-destroy",
              "dialog:default",
              "opener:default",
              "fs:default",
              "fs:allow-read-dir",
              "fs:allow-read-text-file",
              "fs:allow-write-text-file",
              "fs:allow-home-read-recursive",
              "fs:allow-document-read-recursive",
              "fs:allow-desktop-read-recursive",
              "fs:allow-download-read-recursive",
          },
  };
}

}  // namespace app
