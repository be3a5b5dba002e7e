// How the web view draws: chosen from the display's OpenGL renderer once the view is shown.
#include <gtest/gtest.h>

#include <optional>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/rendering_settings.h"
#include "shell/gtk/web_view_factory.h"

namespace backend_test {
namespace {

using shell::gtk::GObjectPtr;

TEST(Rendering, TellsSoftwareRenderersFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"", true},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::gtk::is_software_renderer(c.renderer), c.software) << c.renderer;
  }
}

// The quick answer (Mesa's renderer query) and the GL context's renderer name agree on this
// display, so the program is free to take the quick one.
TEST(Rendering, QueryAndContextAgreeThatXvfbDrawsGlInSoftware) {
  GdkScreen* screen = gdk_screen_get_default();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(shell::gtk::gl_accelerated_by_query(screen), std::optional<bool>(false));
  EXPECT_FALSE(shell::gtk::gl_accelerated_by_context(screen));
}

// Xvfb offers OpenGL only through llvmpipe, so a view shown there draws without accelerated
// compositing; before it is shown WebKit's own choice stands.
TEST(Rendering, ViewOnASoftwareGlDisplayDrawsWithoutAcceleratedCompositing) {
  auto context = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  auto scripts = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto view =
      shell::gtk::make_web_view(context.get(), scripts.get(), shell::gtk::ViewControl::User);
  WebKitSettings* settings = webkit_web_view_get_settings(view.get());
  EXPECT_NE(webkit_settings_get_hardware_acceleration_policy(settings),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view.get()));
  gtk_widget_realize(GTK_WIDGET(view.get()));
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace backend_test
