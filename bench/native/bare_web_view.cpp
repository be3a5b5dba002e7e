// The floor the editor's start-up is measured against: one GTK window of the editor's size holding
// one web view that loads a one-line page, nothing else. When the page has loaded it prints
// "load-finished <CLOCK_MONOTONIC ns>" on its standard output and keeps running until it is
// ended (by a signal or by closing the window).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <ctime>

namespace {

// A flat colour the start-up probe looks for on the screen, and a line of text.
constexpr const char* kPage =
    "<!DOCTYPE html><body style=\"margin:0;background:#2a7f62;color:#fff\">bench page</body>";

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

}  // namespace

int main() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  gtk_window_set_title(GTK_WINDOW(window), "bare web view");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
