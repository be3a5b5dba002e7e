#include "shell/gtk/web_view_factory.h"

#include "shell/gtk/rendering_settings.h"

namespace shell::gtk {

GObjectPtr<WebKitWebView> make_web_view(WebKitWebContext* context,
                                        WebKitUserContentManager* scripts, ViewControl control) {
  auto* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                            scripts, "is-controlled-by-automation",
                            control == ViewControl::Automation ? TRUE : FALSE, nullptr);
  choose_rendering(WEBKIT_WEB_VIEW(view));
  return GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(view));
}

}  // namespace shell::gtk
