#include "shell/gtk/edit_history.h"

#include <string>

#include "shell/gtk/page_scripts.h"

namespace shell::gtk {

void start_edit_history_at_script_set_text(WebKitUserContentManager* scripts,
                                           const char* const* allow_list) {
  const std::string source(page_scripts::kFreshEditHistory);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(scripts, script);
  webkit_user_script_unref(script);
}

}  // namespace shell::gtk
