// Requests on the local scheme, as the page makes them, through a real web view.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <ranges>
#include <thread>

#include "tests/integration/gtk_backend/backend_harness.h"

namespace backend_test {
namespace {

class PageCalls : public testing::Test {
 protected:
  void SetUp() override { host().reset(); }
  void TearDown() override { close_main_window(); }

  nlohmann::json first_report() {
    EXPECT_TRUE(spin_until([] { return !host().reports().empty(); }))
        << "the page reported nothing";
    const auto reports = host().reports();
    return reports.empty() ? nlohmann::json() : reports.front();
  }
};

struct RoundTrip {
  const char* name;
  std::size_t request_bytes;
  int status;
  const char* content_type;
};
void PrintTo(const RoundTrip& row, std::ostream* out) {
  *out << row.name;
}

class PageCallRoundTrip : public PageCalls, public testing::WithParamInterface<RoundTrip> {};

// The page sends bytes with a header; the answer, given from another thread, carries the bytes
// reversed with a status, a content type and a header of its own.
TEST_P(PageCallRoundTrip, BodyHeadersAndAnswerArriveWhole) {
  const RoundTrip& row = GetParam();
  std::vector<shell::SchemeRequest> calls;
  std::vector<std::thread> answerers;
  host().on_call = [&](shell::SchemeRequest request,
                       std::unique_ptr<shell::SchemeResponder> responder) {
    shell::SchemeResponse answer;
    answer.status = row.status;
    answer.content_type = row.content_type;
    answer.headers = {{"X-Answer", "42"}};
    answer.body.assign(request.body.rbegin(), request.body.rend());
    calls.push_back(std::move(request));
    answerers.emplace_back([answer = std::move(answer), responder = std::move(responder)] {
      responder->respond(answer);
      shell::SchemeResponse late;
      late.status = 418;
      responder->respond(late);  // a second answer is ignored
    });
  };
  host().pages["/index.html"] = page_running(
      "const body = new Uint8Array(" + std::to_string(row.request_bytes) +
      ");\n"
      "for (let i = 0; i < body.length; i++) body[i] = (i * 7) % 256;\n"
      "const answer = await fetch('shell://localhost/call?q=1', {method: 'POST', "
      "headers: {'X-Probe': 'Value'}, body});\n"
      "const bytes = new Uint8Array(await answer.arrayBuffer());\n"
      "let same = bytes.length === body.length;\n"
      "for (let i = 0; same && i < bytes.length; i++) same = bytes[i] === body[body.length - 1 - "
      "i];\n"
      "await report({status: answer.status, type: answer.headers.get('content-type'),\n"
      "  answer: answer.headers.get('x-answer'), reversed: same, length: bytes.length});");

  ASSERT_TRUE(open_main_window());
  const nlohmann::json report = first_report();
  for (auto& thread : answerers) {
    thread.join();
  }

  ASSERT_EQ(calls.size(), 1u);
  const shell::SchemeRequest& call = calls.front();
  EXPECT_EQ(call.method, "POST");
  EXPECT_EQ(call.uri, "shell://localhost/call?q=1");
  EXPECT_EQ(call.headers.count("x-probe"), 1u) << "header names arrive in lower case";
  EXPECT_EQ(call.headers.at("x-probe"), "Value");
  EXPECT_EQ(call.body.size(), row.request_bytes);
  EXPECT_TRUE(std::ranges::equal(call.body, std::views::iota(std::size_t{0}, call.body.size()) |
                                                std::views::transform([](std::size_t i) {
                                                  return static_cast<std::uint8_t>((i * 7) % 256);
                                                })));
  EXPECT_EQ(call.window_label, "main");
  EXPECT_EQ(call.webview_label, "main");
  EXPECT_EQ(call.origin, std::nullopt) << "the engine names no origin on a same-origin request";

  EXPECT_EQ(report.value("status", 0), row.status) << report.dump();
  EXPECT_EQ(report.value("type", ""), row.content_type);
  EXPECT_EQ(report.value("answer", ""), "42");
  EXPECT_EQ(report.value("length", -1), static_cast<int>(row.request_bytes));
  EXPECT_TRUE(report.value("reversed", false));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PageCallRoundTrip,
    testing::Values(RoundTrip{"EmptyBody", 0, 200, "application/json"},
                    RoundTrip{"SmallBinaryBody", 300, 200, "application/octet-stream"},
                    RoundTrip{"EightMebibyteBody", 8u << 20, 200, "application/octet-stream"},
                    RoundTrip{"NotFoundStatus", 16, 404, "text/plain"},
                    RoundTrip{"ServerErrorStatus", 16, 500, "text/plain"}),
    [](const auto& info) { return std::string(info.param.name); });

// A call the host never answers (a wrong key) stays pending: no error reaches the page, even
// when the answer channel is dropped on another thread, and later calls still go through.
TEST_F(PageCalls, DroppedResponderLeavesTheCallPending) {
  host().on_call = [](shell::SchemeRequest request,
                      std::unique_ptr<shell::SchemeResponder> responder) {
    if (request.uri.ends_with("/drop")) {
      std::thread([gone = std::move(responder)] {}).join();
      return;
    }
    responder->respond(shell::SchemeResponse{});
  };
  host().pages["/index.html"] = page_running(
      "let settled = 'pending';\n"
      "fetch('shell://localhost/drop', {method: 'POST', body: 'x'})\n"
      "  .then(() => settled = 'answered', error => settled = 'failed: ' + error);\n"
      "const later = await fetch('shell://localhost/after', {method: 'POST', body: 'y'});\n"
      "await new Promise(done => setTimeout(done, 700));\n"
      "await report({settled, later: later.status});");

  ASSERT_TRUE(open_main_window());
  const nlohmann::json report = first_report();
  EXPECT_EQ(report.value("settled", ""), "pending") << report.dump();
  EXPECT_EQ(report.value("later", 0), 200);
}

// Start-up scripts run before the page's own scripts, in the top frame of a local page only: a
// frame inside it of the same origin gets none of them. A sandboxed frame runs no script at all:
// its origin is nobody's, so no script is its own.
TEST_F(PageCalls, StartUpScriptsRunFirstInTheTopFrameOnly) {
  const std::string frame_script =
      "<script>parent.postMessage(typeof window.__order, '*');</script>";
  host().pages["/index.html"] = "<!doctype html><html><head><script>" +
                                std::string(kReportFunction) +
                                "\nconst seen = window.__order.slice();\nconst frames = [];\n"
                                "window.addEventListener('message', event => {\n"
                                "  frames.push(event.data);\n"
                                "});\n"
                                "window.addEventListener('load', () => setTimeout(() =>\n"
                                "  report({top: seen, frames}), 500));</script></head><body>"
                                "<iframe sandbox='allow-scripts' src='frame.html'></iframe>"
                                "<iframe src='frame.html'></iframe></body></html>";
  host().pages["/frame.html"] = "<!doctype html>" + frame_script;
  ASSERT_TRUE(open_main_window(
      {"window.__order = ['first'];", "window.__order.push(window === top ? 'top' : 'frame');"}));

  const nlohmann::json report = first_report();
  EXPECT_EQ(report["top"], nlohmann::json({"first", "top"})) << report.dump();
  EXPECT_EQ(report["frames"], nlohmann::json({"undefined"})) << "the same-origin frame's only";
}

struct SenderCase {
  const char* name;
  const char* frame;  // the frame element, whose script posts to the scheme
  std::optional<std::string> origin;
};
void PrintTo(const SenderCase& row, std::ostream* out) {
  *out << row.name;
}

class RequestSender : public PageCalls, public testing::WithParamInterface<SenderCase> {};

// What the request tells of the frame that sent it: WebKitGTK names no frame, but its Origin
// header names the frame's origin on every cross-origin request and none on a same-origin one.
TEST_P(RequestSender, IsNamedByTheRequestsOrigin) {
  const SenderCase& row = GetParam();
  std::vector<shell::SchemeRequest> calls;
  host().on_call = [&](shell::SchemeRequest request,
                       std::unique_ptr<shell::SchemeResponder> responder) {
    calls.push_back(std::move(request));
    responder->respond(shell::SchemeResponse{});
  };
  host().pages["/index.html"] =
      std::string("<!doctype html><html><body>") + row.frame + "</body></html>";
  host().pages["/frame.html"] =
      "<!doctype html><script>fetch('shell://localhost/sent', "
      "{method: 'POST', body: 'x'});</script>";
  ASSERT_TRUE(open_main_window());
  ASSERT_TRUE(spin_until([&] { return !calls.empty(); })) << "the frame sent nothing";
  EXPECT_EQ(calls.front().origin, row.origin);
}

INSTANTIATE_TEST_SUITE_P(Frames, RequestSender,
                         testing::Values(SenderCase{"SameOriginFrame",
                                                    "<iframe src='frame.html'></iframe>",
                                                    std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame of another address is never loaded into the page, so nothing it would send arrives.
TEST_F(PageCalls, FramesOfAnotherAddressNeverLoad) {
  std::vector<shell::SchemeRequest> calls;
  host().on_call = [&](shell::SchemeRequest request,
                       std::unique_ptr<shell::SchemeResponder> responder) {
    calls.push_back(std::move(request));
    responder->respond(shell::SchemeResponse{});
  };
  const std::string sender = "<script>fetch('shell://localhost/sent', {method: 'POST'})</script>";
  host().pages["/index.html"] =
      "<!doctype html><html><body><iframe src=\"data:text/html," + sender +
      "\"></iframe><iframe srcdoc=\"" + sender +
      "\" sandbox='allow-scripts'></iframe><script>onload = () => fetch('shell://localhost/"
      "loaded', {method: 'POST'});</script></body></html>";
  ASSERT_TRUE(open_main_window());
  ASSERT_TRUE(spin_until([&] { return !calls.empty(); })) << "the page itself sent nothing";
  // The page's load event comes after its frames have loaded or been refused; give a frame that
  // was let through a moment more to send.
  spin_until([] { return false; }, std::chrono::milliseconds(500));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls.front().uri.find("/loaded"), std::string::npos);
}

TEST_F(PageCalls, EvaluatedScriptRunsInThePage) {
  host().pages["/index.html"] = page_running("await report({loaded: true});");
  ASSERT_TRUE(open_main_window({kReportFunction}));
  ASSERT_TRUE(spin_until([] { return host().reports().size() == 1; }));
  backend().evaluate_script("main", "report({title: document.title})");
  ASSERT_TRUE(spin_until([] { return host().reports().size() == 2; }));
  EXPECT_EQ(host().reports().back().value("title", ""), "probe");
}

}  // namespace
}  // namespace backend_test
