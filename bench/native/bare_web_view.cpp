// The floor the editor is measured against: one GTK window of the editor's size holding one web
// view, nothing else. When the page has loaded it prints "load-finished <CLOCK_MONOTONIC ns>" on
// its standard output and keeps running until it is ended (by a signal or by closing the window).
//
//   bare_web_view [--page one-line|textarea|editor] [--src DIR]
//                 [--acceleration default|never|always|on-demand] [--extra-css FILE]
//                 [--feature IDENTIFIER=0|1]...
//
// one-line (the default) is a one-line page of a flat colour for the start-up probe; textarea a
// plain text area; editor the editor's own page from DIR (its src/ folder) with a page API that
// answers nothing, so the page starts and its preview follows the text as in the program.
// --extra-css adds a style sheet of candidate rules after the page's own; --feature turns one of
// WebKit's feature switches on or off (the identifiers webkit_settings_get_all_features lists).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

// A flat colour the start-up probe looks for on the screen, and a line of text.
constexpr const char* kOneLinePage =
    "<!DOCTYPE html><body style=\"margin:0;background:#2a7f62;color:#fff\">bench page</body>";

// A plain text area where the editor's is (its left edge and top at the same place, the same
// size at 1280 x 720), in the web view's default font.
constexpr const char* kTextAreaPage =
    "<!DOCTYPE html><html lang=\"ja\"><body style=\"margin:0\"><textarea "
    "style=\"position:absolute;left:284px;top:127px;width:540px;height:573px\"></textarea>"
    "</body></html>";

// The page API's members the editor takes at start; none of them ever answers.
constexpr const char* kSilentPageApi =
    "(() => { const never = () => new Promise(() => {});"
    "window.__SHELL__ = { dialog: { open: never, save: never, ask: never },"
    "fs: { readTextFile: never, writeTextFile: never, readDir: never } }; })();";

struct Options {
  std::string page = "one-line";
  std::string src;
  std::string acceleration = "default";
  std::string extra_css;
  std::vector<std::pair<std::string, bool>> features;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "bare_web_view: %s\nusage: bare_web_view [--page one-line|textarea|editor] "
               "[--src DIR] [--acceleration default|never|always|on-demand] [--extra-css FILE] "
               "[--feature IDENTIFIER=0|1]...\n",
               why);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) {
      usage("an option lacks its value");
    }
    const std::string name = argv[i];
    if (name == "--page") {
      options.page = argv[i + 1];
    } else if (name == "--src") {
      options.src = argv[i + 1];
    } else if (name == "--acceleration") {
      options.acceleration = argv[i + 1];
    } else if (name == "--extra-css") {
      options.extra_css = argv[i + 1];
    } else if (name == "--feature") {
      const std::string choice = argv[i + 1];
      const auto equals = choice.find('=');
      const std::string value = equals == std::string::npos ? "" : choice.substr(equals + 1);
      if (value != "0" && value != "1") {
        usage("--feature is IDENTIFIER=0 or IDENTIFIER=1");
      }
      options.features.emplace_back(choice.substr(0, equals), value == "1");
    } else {
      usage("unknown option");
    }
  }
  if (options.page == "editor" && options.src.empty()) {
    usage("--page editor needs --src");
  }
  return options;
}

long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) {
    std::printf("load-finished %lld\n", monotonic_ns());
    std::fflush(stdout);
  }
}

void apply_acceleration(WebKitSettings* settings, const std::string& choice) {
  if (choice == "never") {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  } else if (choice == "always") {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  } else if (choice == "on-demand") {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
  } else if (choice != "default") {
    usage("--acceleration is default, never, always or on-demand");
  }
}

void apply_feature(WebKitSettings* settings, const std::string& identifier, bool enabled) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(all, i);
    if (identifier == webkit_feature_get_identifier(feature)) {
      webkit_settings_set_feature_enabled(settings, feature, enabled);
      webkit_feature_list_unref(all);
      return;
    }
  }
  webkit_feature_list_unref(all);
  usage("--feature names no feature of this WebKit");
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  gtk_window_set_title(GTK_WINDOW(window), "bare web view");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(scripts);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  apply_acceleration(settings, options.acceleration);
  for (const auto& [identifier, enabled] : options.features) {
    apply_feature(settings, identifier, enabled);
  }
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  if (!options.extra_css.empty()) {
    gchar* rules = nullptr;
    if (!g_file_get_contents(options.extra_css.c_str(), &rules, nullptr, nullptr)) {
      usage("--extra-css names no readable file");
    }
    WebKitUserStyleSheet* sheet =
        webkit_user_style_sheet_new(rules, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                    WEBKIT_USER_STYLE_LEVEL_AUTHOR, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(scripts, sheet);
    webkit_user_style_sheet_unref(sheet);
    g_free(rules);
  }
  gtk_container_add(GTK_CONTAINER(window), view);

  if (options.page == "one-line") {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kOneLinePage, "about:blank");
  } else if (options.page == "textarea") {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kTextAreaPage, "about:blank");
  } else if (options.page == "editor") {
    // The page's module script is read from the same folder as the page.
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    WebKitUserScript* api =
        webkit_user_script_new(kSilentPageApi, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts, api);
    webkit_user_script_unref(api);
    gchar* uri = g_filename_to_uri((options.src + "/index.html").c_str(), nullptr, nullptr);
    if (uri == nullptr) {
      usage("--src is not an absolute folder");
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    g_free(uri);
  } else {
    usage("--page is one-line, textarea or editor");
  }
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
