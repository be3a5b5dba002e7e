// Which documents of a view the window loaded: a page replaced in place by a javascript:
// address's value is told apart from every loaded page. The view here has none of the window's
// protections, so that the address runs as it would without them.
#include "shell/gtk/document_watch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "tests/integration/gtk_backend/backend_harness.h"

namespace backend_test {
namespace {

void count_commit(WebKitWebView*, WebKitLoadEvent event, gpointer watch) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    static_cast<shell::gtk::DocumentWatch*>(watch)->load_committed();
  }
}

void run(WebKitWebView* view, const char* script) {
  webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

TEST(DocumentWatch, TellsAPageReplacedWithoutALoadFromLoadedPages) {
  (void)backend();  // the toolkit is started
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  int replaced = 0;
  {
    shell::gtk::DocumentWatch watch(scripts, [&] { ++replaced; });
    GtkWidget* window = gtk_offscreen_window_new();
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", scripts, nullptr));
    g_signal_connect(view, "load-changed", G_CALLBACK(count_commit), &watch);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    const auto title_is = [view](std::string_view wanted) {
      const char* title = webkit_web_view_get_title(view);
      return title != nullptr && wanted == title;
    };

    // Right after the call the view may not be loading yet: each page is waited for by its title.
    for (const std::string title : {"first", "second"}) {
      webkit_web_view_load_html(view, ("<title>" + title + "</title>").c_str(),
                                "http://pages.invalid/");
      ASSERT_TRUE(spin_until([&] { return title_is(title) && !webkit_web_view_is_loading(view); }))
          << title;
    }
    spin_for(300ms);
    EXPECT_EQ(replaced, 0) << "loaded pages";

    run(view, "location.href = \"javascript:'<title>replaced</title>'\";");
    ASSERT_TRUE(spin_until([&] { return replaced > 0; }));
    // The report comes at the document's start, before its title is read.
    EXPECT_TRUE(spin_until([&] { return title_is("replaced"); }))
        << "the address's value is the page now";

    webkit_web_view_load_html(view, "<title>third</title>", "http://pages.invalid/");
    ASSERT_TRUE(spin_until([&] { return title_is("third"); }));
    spin_for(300ms);
    EXPECT_EQ(replaced, 1) << "a page loaded afterwards is loaded again";
    gtk_widget_destroy(window);
  }
  g_object_unref(scripts);
}

}  // namespace
}  // namespace backend_test
