#include "shell/gtk/start_up_script.h"

namespace shell::gtk {

void add_start_up_script(WebKitUserContentManager* scripts, const char* source,
                         WebKitUserContentInjectedFrames frames, const char* const* allow_list) {
  WebKitUserScript* script = webkit_user_script_new(
      source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(scripts, script);
  webkit_user_script_unref(script);
}

}  // namespace shell::gtk
