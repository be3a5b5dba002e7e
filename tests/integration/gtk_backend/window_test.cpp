// The window as the desktop sees it, its close requests and the main loop.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>
#include <thread>

#include "shell/gtk/page_scripts.h"
#include "tests/integration/gtk_backend/backend_harness.h"
#include "tests/integration/gtk_backend/desktop_user.h"

namespace backend_test {
namespace {

class Window : public testing::Test {
 protected:
  void SetUp() override {
    host().reset();
    host().pages["/index.html"] = page_running("await report({loaded: true});");
  }
  void TearDown() override { close_main_window(); }

  // Opens "main" and waits for its page; the window's X id.
  std::string open_and_find(const shell::IconImage* icon = nullptr) {
    EXPECT_TRUE(open_main_window({}, icon));
    EXPECT_TRUE(spin_until([] { return !host().reports().empty(); })) << "the page did not load";
    const auto id = desktop_user::wait_for_window("^Daziv Uzivad【Orvane】$");
    EXPECT_TRUE(id) << "no visible window with the title";
    return id.value_or("0");
  }
};

TEST_F(Window, FollowsItsDefinition) {
  std::vector<std::uint8_t> pixels(32 * 32 * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 0xd0;      // red
    pixels[i + 3] = 0xff;  // opaque
  }
  const shell::IconImage icon{.pixels = pixels, .width = 32, .height = 32};
  const std::string id = open_and_find(&icon);
  spin_for(1500ms);

  EXPECT_EQ(backend().window_title("main"), "Daziv Uzivad【Orvane】");
  const auto geometry = backend().window_geometry("main");
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->inner_width, 1280);
  EXPECT_EQ(geometry->inner_height, 720);

  const std::string hints = desktop_user::property(id, "WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum size: 1280 by 720"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("maximum size"), std::string::npos) << "the window must stay resizable";
  EXPECT_EQ(hints.find("user specified location"), std::string::npos)
      << "the desktop places the window";

  // Width, height, then the first pixel as ARGB.
  EXPECT_EQ(desktop_user::property(id, "_NET_WM_ICON", "32c '=$0,$1,$2'"),
            "_NET_WM_ICON=32,32,4291821568");
  desktop_user::screenshot(DAZIV_ARTIFACTS_DIR "/window.png");
}

struct CloseCase {
  const char* name;
  bool page_holds;
};
void PrintTo(const CloseCase& row, std::ostream* out) {
  *out << row.name;
}

class CloseRequest : public Window, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequest, GoesToTheHostWhichDecides) {
  const bool holds = GetParam().page_holds;
  host().on_close = [holds](std::string_view) { return holds; };
  const std::string id = open_and_find();

  ASSERT_EQ(std::system((std::string(SEND_CLOSE_REQUEST) + " " + id).c_str()), 0);
  ASSERT_TRUE(spin_until([] { return !host().close_requests().empty(); }));
  spin_for(300ms);

  EXPECT_EQ(host().close_requests(), std::vector<std::string>{"main"});
  if (holds) {
    EXPECT_TRUE(host().destroyed().empty());
    EXPECT_TRUE(backend().window_title("main")) << "a held window stays open";
  } else {
    EXPECT_EQ(host().destroyed(), std::vector<std::string>{"main"});
    EXPECT_FALSE(backend().window_title("main"));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseRequest,
                         testing::Values(CloseCase{"HeldByThePage", true},
                                         CloseCase{"ClosedAtOnce", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, ClosedByItsPage) {
  host().pages["/index.html"] = page_running("setTimeout(() => window.close(), 100);");
  ASSERT_TRUE(open_main_window());
  ASSERT_TRUE(spin_until([] { return !host().destroyed().empty(); }));
  EXPECT_EQ(host().destroyed(), std::vector<std::string>{"main"});
  EXPECT_TRUE(host().close_requests().empty()) << "the page's own close is no close request";
}

TEST_F(Window, DestroyedByTheShell) {
  open_and_find();
  backend().destroy_window("main");
  ASSERT_TRUE(spin_until([] { return !host().destroyed().empty(); }));
  EXPECT_EQ(host().destroyed(), std::vector<std::string>{"main"});
  EXPECT_FALSE(backend().window_geometry("main"));
}

// The web processes this test process started (WebKit's helpers are its children).
std::vector<pid_t> web_processes() {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream stat(entry.path() / "stat");
    std::string pid, command, state;
    pid_t parent = 0;
    stat >> pid >> command >> state >> parent;
    if (parent == getpid() && command.starts_with("(WebKitWebProces")) {
      found.push_back(std::stoi(pid));
    }
  }
  return found;
}

// When the page's process ends, the host hears that the page is gone (its listeners go with
// it), and the start page is loaded again in a new process and committed as a new page.
TEST_F(Window, LoadsItsPageAgainWhenThePageProcessEnds) {
  open_and_find();
  ASSERT_TRUE(spin_until([] { return host().pages_gone().size() == 1; }))
      << "the first page's commit";
  const auto processes = web_processes();
  ASSERT_FALSE(processes.empty());
  for (const pid_t process : processes) {
    kill(process, SIGKILL);
  }
  ASSERT_TRUE(spin_until([] { return host().reports().size() == 2; })) << "the page loaded again";
  EXPECT_EQ(host().pages_gone(), (std::vector<std::string>{"main", "main", "main"}))
      << "the first commit, the process's end, the new commit";
  EXPECT_TRUE(desktop_user::wait_for_window("^ページが停止しました$")) << "the writer is told";
}

// The window's web view, found as the desktop's toolkit holds it.
WebKitWebView* main_view() {
  GList* windows = gtk_window_list_toplevels();
  WebKitWebView* found = nullptr;
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    GtkWidget* child = GTK_IS_BIN(item->data) ? gtk_bin_get_child(GTK_BIN(item->data)) : nullptr;
    if (child != nullptr && WEBKIT_IS_WEB_VIEW(child)) {
      found = WEBKIT_WEB_VIEW(child);
    }
  }
  g_list_free(windows);
  return found;
}

// A document that starts in the window without a load of the window's own (here the report the
// window's watch sends at every document start, sent once more) means the page is gone with
// whatever it registered: the host hears so, so that no close request waits for it, and the page
// is loaded again, as after its process ended.
TEST_F(Window, LoadsItsPageAgainWhenItIsReplacedInPlace) {
  open_and_find();
  ASSERT_TRUE(spin_until([] { return host().pages_gone().size() == 1; }, 5s))
      << "the first page's commit";
  spin_for(500ms);
  ASSERT_EQ(host().pages_gone().size(), 1u) << "the page's own document start changes nothing";
  WebKitWebView* view = main_view();
  ASSERT_NE(view, nullptr);
  const std::string_view report = shell::gtk::page_scripts::kDocumentWatch;
  webkit_web_view_evaluate_javascript(view, report.data(), static_cast<gssize>(report.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(spin_until([] { return host().reports().size() == 2; }, 15s))
      << "the page loaded again";
  EXPECT_EQ(host().pages_gone(), (std::vector<std::string>{"main", "main", "main"}))
      << "the first commit, the replaced page, the new commit";
  EXPECT_TRUE(desktop_user::wait_for_window("^ページが停止しました$")) << "the writer is told";
}

struct LeavingCase {
  const char* name;
  const char* script;
};
void PrintTo(const LeavingCase& row, std::ostream* out) {
  *out << row.name;
}

class PageStays : public Window, public testing::WithParamInterface<LeavingCase> {};

// The page tries to leave; a second report a while later comes from the same page, and no new
// page was committed.
TEST_P(PageStays, WhenItTriesToLeave) {
  host().pages["/index.html"] =
      page_running("await report({loaded: true});\n" + std::string(GetParam().script) +
                   "\nawait new Promise(done => setTimeout(done, 1500));\n"
                   "await report({stayed: true});");
  host().pages["/other.html"] = page_running("await report({other: true});");
  ASSERT_TRUE(open_main_window());
  ASSERT_TRUE(spin_until([] { return host().reports().size() >= 2; }));
  spin_for(500ms);
  EXPECT_EQ(host().reports(),
            (std::vector<nlohmann::json>{{{"loaded", true}}, {{"stayed", true}}}));
  EXPECT_EQ(host().pages_gone(), std::vector<std::string>{"main"}) << "only the first commit";
}

INSTANTIATE_TEST_SUITE_P(
    Navigations, PageStays,
    testing::Values(
        LeavingCase{"Reload", "location.reload();"},
        LeavingCase{"PageOfTheSameOrigin", "location.href = '/other.html';"},
        LeavingCase{"WebAddress", "location.href = 'http://example.invalid/';"},
        LeavingCase{"EmptyPage", "location.href = 'about:blank';"},
        LeavingCase{"FormSubmission",
                    "const form = document.createElement('form'); form.action = '/other.html';"
                    " document.body.append(form); form.submit();"},
        // A javascript: address, whatever brings it, runs nothing: neither the report
        // it would send nor the value that would replace the page.
        LeavingCase{"ScriptSetJavascriptAddress",
                    "location.href = \"javascript:void(fetch('/report', {method: 'POST',"
                    " body: JSON.stringify({ran: 'location'})}))\";"},
        LeavingCase{"JavascriptAddressReplacingThePage",
                    "location.href = \"javascript:'<p>replaced</p>'\";"},
        LeavingCase{"JavascriptLink",
                    "const link = document.createElement('a'); link.href = \"javascript:"
                    "void(fetch('/report', {method: 'POST', body: JSON.stringify({ran: "
                    "'link'})}))\"; document.body.append(link); link.click();"},
        LeavingCase{"JavascriptFrame",
                    "const frame = document.createElement('iframe'); frame.src = "
                    "\"javascript:void(fetch('/report', {method: 'POST', body: "
                    "JSON.stringify({ran: 'frame'})}))\"; document.body.append(frame);"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, LabelsAreUnique) {
  ASSERT_TRUE(open_main_window());
  const auto second = open_main_window();
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message, "a window with the label `main` already exists");
}

TEST(MainLoop, TaskPostedFromAnotherThreadRunsOnTheMainThread) {
  const auto main_thread = std::this_thread::get_id();
  std::thread::id ran_on;
  std::thread poster;
  const int code = backend().run([&] {
    poster = std::thread([&] {
      backend().post([&] {
        ran_on = std::this_thread::get_id();
        backend().quit(7);
      });
    });
  });
  poster.join();
  EXPECT_EQ(code, 7) << "run returns the code given to quit";
  EXPECT_EQ(ran_on, main_thread);
}

TEST(MainLoop, QuitBeforeRunEndsTheNextRun) {
  bool ready = false;
  backend().quit(3);
  EXPECT_EQ(backend().run([&] { ready = true; }), 3);
  EXPECT_FALSE(ready) << "the quit came first";
}

}  // namespace
}  // namespace backend_test
