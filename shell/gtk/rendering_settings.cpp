#include "shell/gtk/rendering_settings.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "shell/gtk/gobject_ptr.h"

namespace shell::gtk {
namespace {

// Mesa's software renderers name themselves so in GL_RENDERER.
constexpr std::array<std::string_view, 4> kSoftwareRenderers = {"llvmpipe", "softpipe", "swrast",
                                                                "Software Rasterizer"};

void on_realize(GtkWidget* widget, gpointer) {
  // One display for the whole run: asked once, for the first view shown.
  static std::optional<bool> hardware;
  if (!hardware) {
    GdkScreen* screen = gtk_widget_get_screen(widget);
    hardware = gl_accelerated_by_query(screen);
    if (!hardware) {
      hardware = gl_accelerated_by_context(screen);
    }
  }
  if (!*hardware) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(widget)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

}  // namespace

// GDK has asked GLX for the screen's visuals when it opened the display, so by then Mesa's driver
// is loaded and this answer costs under a millisecond, against some 40 ms for a GL context.
std::optional<bool> gl_accelerated_by_query(GdkScreen* screen) {
  GdkDisplay* display = gdk_screen_get_display(screen);
  if (!GDK_IS_X11_DISPLAY(display)) {
    return std::nullopt;
  }
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  const int number = gdk_x11_screen_get_screen_number(screen);
  if (!epoxy_has_glx(xdisplay) ||
      !epoxy_has_glx_extension(xdisplay, number, "GLX_MESA_query_renderer")) {
    return std::nullopt;
  }
  unsigned int accelerated = 0;
  if (!glXQueryRendererIntegerMESA(xdisplay, number, 0, GLX_RENDERER_ACCELERATED_MESA,
                                   &accelerated)) {
    return std::nullopt;
  }
  return accelerated != 0;
}

// Asked through a window of its own, never shown: with a GL context made on the view's own window
// the page was never drawn.
bool gl_accelerated_by_context(GdkScreen* screen) {
  GdkWindowAttr attributes{};
  attributes.width = 1;
  attributes.height = 1;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.window_type = GDK_WINDOW_TOPLEVEL;
  attributes.visual = gdk_screen_get_system_visual(screen);
  GdkWindow* probe = gdk_window_new(gdk_screen_get_root_window(screen), &attributes, GDK_WA_VISUAL);
  GError* error = nullptr;
  auto context = GObjectPtr<GdkGLContext>::adopt(gdk_window_create_gl_context(probe, &error));
  if (!context || !gdk_gl_context_realize(context.get(), &error)) {
    // No OpenGL on this display: WebKit would draw in software too.
    g_clear_error(&error);
    context.reset();
    gdk_window_destroy(probe);
    return false;
  }
  gdk_gl_context_make_current(context.get());
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool hardware = !is_software_renderer(name != nullptr ? name : "");
  gdk_gl_context_clear_current();
  context.reset();
  gdk_window_destroy(probe);
  return hardware;
}

bool is_software_renderer(std::string_view gl_renderer) {
  return gl_renderer.empty() ||
         std::any_of(kSoftwareRenderers.begin(), kSoftwareRenderers.end(), [&](auto software) {
           return gl_renderer.find(software) != std::string_view::npos;
         });
}

void choose_rendering(WebKitWebView* view) {
  g_signal_connect(view, "realize", G_CALLBACK(on_realize), nullptr);
}

}  // namespace shell::gtk
