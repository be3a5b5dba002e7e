/*
 * Builds a WebKit user script that runs at document start, with no block list. It hands the script
 * to the content manager and then drops its own reference.
 */
#include "shell/gtk/start_up_script.h"

#include <string>

namespace shell::gtk {

void add_start_up_script(WebKitUserContentManager* scripts, std::string_view source,
                         WebKitUserContentInjectedFrames frames, const char* const* allow_list) {
  const std::string text(source);  // WebKit wants it ended by a NUL
  WebKitUserScript* script = webkit_user_script_new(
      text.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(scripts, script);
  webkit_user_script_unref(script);
}

}  // namespace shell::gtk
