/*
 * Installs one page script at document start, for the top frame of the allow-listed pages only.
 */
#include "shell/gtk/empty_paste.h"

#include <string>

#include "shell/gtk/page_scripts.h"
#include "shell/gtk/start_up_script.h"

namespace shell::gtk {

void ignore_pastes_of_nothing(WebKitUserContentManager* scripts, const char* const* allow_list) {
  const std::string source(page_scripts::kNoEmptyPaste);
  // The script reaches only the pages whose URIs match `allow_list`.
  add_start_up_script(scripts, source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, allow_list);
}

}  // namespace shell::gtk
