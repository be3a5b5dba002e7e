#include "shell/gtk/web_view_factory.h"

#include "shell/gtk/rendering_settings.h"

namespace shell::gtk {
namespace {

// Every document of the view, frames included, runs only scripts loaded from its own origin: no
// inline script, no eval, and no javascript: address, which WebKit would run without asking the
// navigation policy, whoever brings it (a script, a link, a frame, a dropped link). The shell's
// own start-up scripts and the scripts it runs in the page are not held by it.
constexpr const char* kContentSecurityPolicy = "script-src 'self'";

}  // namespace

GObjectPtr<WebKitWebView> make_web_view(WebKitWebContext* context,
                                        WebKitUserContentManager* scripts, ViewControl control) {
  auto* view =
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", scripts,
                   "is-controlled-by-automation", control == ViewControl::Automation ? TRUE : FALSE,
                   "default-content-security-policy", kContentSecurityPolicy, nullptr);
  choose_rendering(WEBKIT_WEB_VIEW(view));
  return GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(view));
}

}  // namespace shell::gtk
