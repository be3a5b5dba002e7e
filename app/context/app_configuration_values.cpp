/*
 * Assembles the compiled-in application configuration from the header's identity constants, a
 * single window description, the front-end folder and the bundle icons.
 */
#include "app/context/app_configuration_values.h"

namespace app {

namespace {

shell::WindowSpec main_window() {
  shell::WindowSpec window;
  window.label = "main";
  window.url = shell::AppPath{"index.html"};
  window.title = "Daziv Uzivad【Orvane】";
  window.width = 1280;
  window.height = 720;
  // The minimum size equals the initial size, so the window can grow but never shrink below 1280
  // by 720.
  window.min_width = 1280;
  window.min_height = 720;
  return window;
}

}  // namespace

shell::AppConfiguration make_app_configuration() {
  shell::AppConfiguration configuration;
  configuration.product_name = std::string(kProductName);
  configuration.version = std::string(kVersionText);
  configuration.identifier = std::string(kIdentifier);
  configuration.windows.push_back(main_window());
  configuration.with_global_page_api = true;
  // A relative path to the front-end folder, kept as written here.
  configuration.build.frontend_dist = "../src";
  configuration.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico"};
  return configuration;
}

}  // namespace app
