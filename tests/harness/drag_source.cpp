// A window of another X client to drag a link, a file or a piece of text from, as a writer drags
// one out of a browser, a file manager or another editor:
//   drag_source [KIND] DATA X Y
// shows a small window titled "drag-source" at X, Y whose whole area offers DATA: with KIND "uri"
// (the default) as text/uri-list and as text, with "text" as text only, with "html" as text/html
// only. A drag started there with the mouse drops DATA wherever it is released. Writes "ready"
// once the window is on screen and "dropped" or "not dropped" when a drag has ended.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

enum Offer : guint { kUriList, kText, kHtml };

const char* g_data = nullptr;

void data_get_cb(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint info, guint, gpointer) {
  if (info == kUriList) {
    const char* uris[] = {g_data, nullptr};
    gtk_selection_data_set_uris(data, const_cast<char**>(uris));
  } else if (info == kText) {
    gtk_selection_data_set_text(data, g_data, -1);
  } else {
    gtk_selection_data_set(data, gdk_atom_intern_static_string("text/html"), 8,
                           reinterpret_cast<const guchar*>(g_data),
                           static_cast<gint>(std::strlen(g_data)));
  }
}

gboolean drag_failed_cb(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer) {
  std::puts("not dropped");
  std::fflush(stdout);
  return TRUE;  // no animation of the link flying back
}

void drag_end_cb(GtkWidget*, GdkDragContext* context, gpointer) {
  if (gdk_drag_context_get_selected_action(context) != 0) {
    std::puts("dropped");
    std::fflush(stdout);
  }
}

gboolean mapped_cb(GtkWidget*, GdkEvent*, gpointer) {
  std::puts("ready");
  std::fflush(stdout);
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  const char* kind = argc == 5 ? argv[1] : "uri";
  const bool known = std::strcmp(kind, "uri") == 0 || std::strcmp(kind, "text") == 0 ||
                     std::strcmp(kind, "html") == 0;
  if ((argc != 4 && argc != 5) || !known) {
    std::fprintf(stderr, "usage: drag_source [uri|text|html] DATA X Y\n");
    return 2;
  }
  char** place = argv + argc - 3;
  g_data = place[0];
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "drag_source: cannot open the display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 160);
  gtk_window_move(GTK_WINDOW(window), std::atoi(place[1]), std::atoi(place[2]));
  GtkWidget* area = gtk_event_box_new();
  GtkWidget* label = gtk_label_new(g_data);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_container_add(GTK_CONTAINER(area), label);
  gtk_container_add(GTK_CONTAINER(window), area);

  std::vector<GtkTargetEntry> targets;
  if (std::strcmp(kind, "uri") == 0) {
    targets.push_back({const_cast<char*>("text/uri-list"), 0, kUriList});
  }
  if (std::strcmp(kind, "html") == 0) {
    targets.push_back({const_cast<char*>("text/html"), 0, kHtml});
  } else {
    targets.push_back({const_cast<char*>("text/plain;charset=utf-8"), 0, kText});
  }
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets.data(), static_cast<gint>(targets.size()),
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK));
  g_signal_connect(area, "drag-data-get", G_CALLBACK(data_get_cb), nullptr);
  g_signal_connect(area, "drag-failed", G_CALLBACK(drag_failed_cb), nullptr);
  g_signal_connect(area, "drag-end", G_CALLBACK(drag_end_cb), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(mapped_cb), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
