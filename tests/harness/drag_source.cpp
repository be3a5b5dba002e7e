// A window of another X client to drag a link or a file from, as a writer drags one out of a
// browser or a file manager:
//   drag_source URI X Y
// shows a small window titled "drag-source" at X, Y whose whole area offers URI as text/uri-list
// (and as text). A drag started there with the mouse drops URI wherever it is released. Writes
// "ready" once the window is on screen and "dropped" or "not dropped" when a drag has ended.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* g_uri = nullptr;

void data_get_cb(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint info, guint, gpointer) {
  if (info == 0) {
    const char* uris[] = {g_uri, nullptr};
    gtk_selection_data_set_uris(data, const_cast<char**>(uris));
  } else {
    gtk_selection_data_set_text(data, g_uri, -1);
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
  if (argc != 4) {
    std::fprintf(stderr, "usage: drag_source URI X Y\n");
    return 2;
  }
  g_uri = argv[1];
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "drag_source: cannot open the display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 160);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new(g_uri));
  gtk_container_add(GTK_CONTAINER(window), area);

  const GtkTargetEntry targets[] = {
      {const_cast<char*>("text/uri-list"), 0, 0},
      {const_cast<char*>("text/plain;charset=utf-8"), 0, 1},
  };
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, G_N_ELEMENTS(targets),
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
