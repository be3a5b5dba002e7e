/*
 * Tests for how the shell dispatches page calls through the harness, each answered once with a
 * status and body. The tables fix which commands the access list refuses, which reach a service
 * that does not know them, how argument errors read, and which senders may run anything. Other
 * tests cover the invoke key, malformed bodies, the channel queue, page files, a burst of mixed
 * calls, held close requests, window destruction and event delivery. Work posted to the main loop
 * runs only when a test calls run_posted, so effects such as a removed window or a delivered event
 * are checked after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "shell/core/services/channel/channel_queue.h"
#include "shell/core/services/event/event_hub.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

using ::testing::HasSubstr;

// One call and its expected answer. origin is the Origin header or nullopt for the local page, and
// window_label is the window the call is made from.
struct DispatchCase {
  std::string name;
  std::string command;
  Json arguments;
  std::optional<std::string> origin;
  std::string window_label;
  int status;
  std::string body;
  friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }
};

class DispatchOutcome : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchOutcome, AnswersWithTheExpectedText) {
  ShellHarness harness;
  const DispatchCase& c = GetParam();
  const auto answer = harness.call(c.command, c.arguments, {}, c.origin, c.window_label);
  const auto response = answer->wait();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, c.status);
  EXPECT_EQ(answer_text(*answer), c.body);
  // Beyond status and body, the answer count must be exactly one.
  EXPECT_EQ(answer->answers(), 1u);
}

// The local page's own calls: the engine names no origin on a same-origin request.
const std::optional<std::string> kLocal;

// Window labels must match exactly, so "Main" is refused where "main" is allowed. A remote origin
// is refused every command, the page's own included. A command let through but unknown to its
// service fails naming only the part after the '|'. An own command is looked up by its exact name,
// so "Echo " with its trailing blank is unknown. A channel fetch with nothing under id 7 fails on
// its own. Argument errors name the argument, then the command, then the reason.
INSTANTIATE_TEST_SUITE_P(
    Shell, DispatchOutcome,
    ::testing::Values(
        DispatchCase{"UngrantedServiceCommand", "plugin:window|set_title", Json::object(), kLocal,
                     "main", 400, "Command plugin:window|set_title not allowed by ACL"},
        DispatchCase{"GrantedButUnknownToItsService", "plugin:fs|scope-app-index", Json::object(),
                     kLocal, "main", 400, "Command scope-app-index not found"},
        DispatchCase{"GrantedButNoSuchService", "plugin:tray|new", Json::object(), kLocal, "main",
                     400, "Command new not found"},
        DispatchCase{"OtherWindowLabel", "plugin:window|title", Json::object(), kLocal, "Main", 400,
                     "Command plugin:window|title not allowed by ACL"},
        DispatchCase{"RemotePageServiceCommand", "plugin:window|title", Json::object(),
                     "https://example.com", "main", 400,
                     "Command plugin:window|title not allowed by ACL"},
        DispatchCase{"RemotePageOwnCommand", "echo", Json{{"a", 1}}, "https://example.com", "main",
                     400, "Command echo not allowed by ACL"},
        DispatchCase{"OwnCommandHandled", "echo", Json{{"a", 1}}, kLocal, "main", 200,
                     R"({"a":1})"},
        DispatchCase{"OwnCommandUnknown", "Echo ", Json::object(), kLocal, "main", 400,
                     "Command Echo  not found"},
        DispatchCase{"ChannelFetchWithoutGrant", "plugin:__shell_channel__|fetch", Json{{"id", 7}},
                     kLocal, "main", 400, "no data in the channel under id 7"},
        DispatchCase{"InvalidArgumentType", "plugin:fs|read_text_file", Json{{"path", 5}}, kLocal,
                     "main", 400,
                     "invalid args `path` for command `read_text_file`: invalid type: integer "
                     "`5`, expected a string"},
        DispatchCase{"MissingArgument", "plugin:event|listen",
                     Json{{"event", "x"}, {"target", {{"kind", "Any"}}}}, kLocal, "main", 400,
                     "invalid args `handler` for command `listen`: command listen missing "
                     "required key handler"},
        DispatchCase{"WindowQuery", "plugin:window|title", Json::object(), kLocal, "main", 200,
                     R"("Test Window")"}),
    [](const auto& info) { return info.param.name; });

struct SenderCase {
  std::string name;
  std::optional<std::string> origin;  // as the engine names it in the request
  bool local;
  friend void PrintTo(const SenderCase& c, std::ostream* os) { *os << c.name; }
};

class CallFromSender : public ::testing::TestWithParam<SenderCase> {};

// A frame of another origin inside the local page shares its window and web view, and may hold
// the invoke key: only the origin the request names tells it apart, and then nothing it asks
// for runs.
TEST_P(CallFromSender, DecidesWhetherTheCallRuns) {
  ShellHarness harness;
  const SenderCase& c = GetParam();
  // Three calls with different effects: a file write, the page's own echo and destroying the main
  // window.
  const auto file = harness.home() / "forged.txt";
  const auto write =
      harness.call("plugin:fs|write_text_file", Bytes{'x'}, path_header(file), c.origin);
  const auto own = harness.call("echo", Json{{"a", 1}}, {}, c.origin);
  const auto destroy = harness.call("plugin:window|destroy", Json{{"label", "main"}}, {}, c.origin);
  for (const auto& answer : {write, own, destroy}) {
    ASSERT_TRUE(answer->wait());
  }
  // Runs the posted main-loop work before checking, so a window destruction would already have
  // happened.
  harness.backend().run_posted();

  // A local sender gets all three: echo answers, the file exists and the window is gone.
  if (c.local) {
    EXPECT_EQ(answer_text(*own), R"({"a":1})");
    EXPECT_EQ(names_in(harness.home()), std::vector<std::string>{"forged.txt"});
    EXPECT_FALSE(harness.backend().windows.contains("main"));
    return;
  }
  // Any other sender gets the access-list refusal for each command, the home folder stays empty
  // and the window stays.
  EXPECT_EQ(answer_text(*write), "Command plugin:fs|write_text_file not allowed by ACL");
  EXPECT_EQ(answer_text(*own), "Command echo not allowed by ACL");
  EXPECT_EQ(answer_text(*destroy), "Command plugin:window|destroy not allowed by ACL");
  EXPECT_EQ(names_in(harness.home()), std::vector<std::string>{});
  EXPECT_TRUE(harness.backend().windows.contains("main"));
}

INSTANTIATE_TEST_SUITE_P(
    Shell, CallFromSender,
    ::testing::Values(SenderCase{"SameOriginWithoutAnOrigin", std::nullopt, true},
                      SenderCase{"LocalOrigin", "shell://localhost", true},
                      SenderCase{"SandboxedFrame", "null", false},
                      SenderCase{"LoopbackWebServer", "http://127.0.0.1:8080", false},
                      SenderCase{"RemotePage", "https://example.com", false}),
    [](const auto& info) { return info.param.name; });

TEST(Dispatch, BytesArgumentsToACommandThatReadsJsonAreInvalidArgs) {
  ShellHarness harness;
  // A bytes body to a command that reads named JSON arguments fails on its first argument, path,
  // naming the bytes payload.
  const auto answer = harness.call("plugin:fs|read_dir", Bytes{1, 2, 3});
  EXPECT_EQ(answer_text(*answer),
            "invalid args `path` for command `read_dir`: command read_dir expected a value for "
            "key path but the IPC call used a bytes payload");
}

TEST(Dispatch, WrongInvokeKeyGetsNoAnswerAndOneLineOnStandardError) {
  ShellHarness harness;
  ::testing::internal::CaptureStderr();
  // The call gets no answer at all rather than an error response, and exactly one line goes to
  // standard error.
  auto answer = harness.call_with_key("0000000000000000000x", "echo", Json{{"a", 1}});
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer->answers(), 0u);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
  EXPECT_THAT(written, HasSubstr("wrong invoke key"));
}

TEST(Dispatch, MalformedArgumentsAreAnsweredNotDropped) {
  ShellHarness harness;
  // The request has no invoke-key or callback headers and a body that is not JSON, yet it is still
  // answered 400 with the parser's message.
  SchemeRequest request;
  request.method = "POST";
  request.uri = "shell://localhost/__ipc__/echo";
  request.headers["content-type"] = "application/json";
  const std::string body = "{not json";
  request.body.assign(body.begin(), body.end());
  const auto answer = harness.send(std::move(request));
  EXPECT_EQ(answer->wait()->status, 400);
  EXPECT_EQ(answer_text(*answer), "malformed call: the arguments are not valid JSON");
}

TEST(Dispatch, ChannelFetchAnswersQueuedDataOnce) {
  ShellHarness harness;
  // push returns the id the data is queued under. The first fetch answers the bytes with
  // x-shell-body set to "bytes", and a second fetch of the same id fails with 400, so the data is
  // answered only once.
  const auto id = harness.shell().channel_queue().push(Bytes{'o', 'k'});
  const auto first = harness.call("plugin:__shell_channel__|fetch", Json{{"id", id}});
  EXPECT_EQ(answer_text(*first), "ok");
  EXPECT_EQ(first->header("x-shell-body"), "bytes");
  const auto second = harness.call("plugin:__shell_channel__|fetch", Json{{"id", id}});
  EXPECT_EQ(second->wait()->status, 400);
}

TEST(Dispatch, PageFilesAreServedForGetAndOtherMethodsRefused) {
  ShellHarness harness;
  // A GET off the call route asks the asset table for the file, and a PUT to the same URI gets
  // 405.
  SchemeRequest get;
  get.method = "GET";
  get.uri = "shell://localhost/index.html";
  auto served = std::make_shared<RecordedAnswer>();
  harness.shell().handle_scheme_request(get, std::make_unique<RecordingResponder>(served));
  // The test table is empty: the asset table's own failure answers.
  EXPECT_EQ(served->wait()->status, 500);
  EXPECT_EQ(answer_text(*served), "asset not found: index.html");

  SchemeRequest put = get;
  put.method = "PUT";
  auto refused = std::make_shared<RecordedAnswer>();
  harness.shell().handle_scheme_request(put, std::make_unique<RecordingResponder>(refused));
  EXPECT_EQ(refused->wait()->status, 405);
}

// Every call of a burst is answered exactly once, whether it runs on the main thread, on the
// worker pool or is refused.
TEST(Dispatch, EveryCallOfABurstIsSettledExactlyOnce) {
  ShellHarness harness;
  write_file(harness.home() / "burst.txt", "burst");
  const std::string file = (harness.home() / "burst.txt").string();
  // 10000 calls cycle through four kinds by i % 4: an allowed read, the own echo, an ungranted
  // command and an event emit. Each must be answered; after run_posted runs anything posted late,
  // a second answer would raise a count above one.
  constexpr int kCalls = 10'000;
  std::vector<std::shared_ptr<RecordedAnswer>> answers;
  answers.reserve(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    switch (i % 4) {
      case 0:
        answers.push_back(harness.call("plugin:fs|read_text_file", Json{{"path", file}}));
        break;
      case 1:
        answers.push_back(harness.call("echo", Json{{"i", i}}));
        break;
      case 2:
        answers.push_back(harness.call("plugin:window|set_title", Json::object()));
        break;
      default:
        answers.push_back(harness.call("plugin:event|emit", Json{{"event", "tick"}}));
        break;
    }
  }
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_TRUE(answers[i]->wait()) << "call " << i << " was never answered";
  }
  // Late duplicate answers would show up here.
  harness.backend().run_posted();
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_EQ(answers[i]->answers(), 1u) << "call " << i;
  }
  // answers[0] is the read from call 0 and answers[1] the echo from call 1, so their bodies show
  // that answers were not mixed up between calls.
  EXPECT_EQ(answer_text(*answers[0]), "burst");
  EXPECT_EQ(answer_text(*answers[1]), R"({"i":1})");
}

TEST(CloseRequest, ClosesAtOnceWithoutAListener) {
  ShellHarness harness;
  // false means the window may close at once; true means the close is held for the page.
  EXPECT_FALSE(harness.shell().on_close_requested("main"));
}

TEST(CloseRequest, IsHeldForThePageOnceItListensAndDeliveredToItsHandler) {
  ShellHarness harness;
  const Json listen = {{"event", std::string(kCloseRequestedEvent)},
                       {"target", {{"kind", "Window"}, {"label", "main"}}},
                       {"handler", 4242}};
  // The listener is aimed at window main, so only main is held below. The held request goes to
  // main as a script calling handler 4242 with the event.
  ASSERT_EQ(harness.call("plugin:event|listen", listen)->wait()->status, 200);

  EXPECT_FALSE(harness.shell().on_close_requested("other"));
  EXPECT_TRUE(harness.shell().on_close_requested("main"));
  harness.backend().run_posted();
  ASSERT_EQ(harness.backend().scripts.size(), 1u);
  EXPECT_EQ(harness.backend().scripts[0].first, "main");
  EXPECT_THAT(harness.backend().scripts[0].second,
              HasSubstr("runCallback(4242, {\"event\":\"shell://close-requested\""));
}

TEST(CloseRequest, ListenerForAnyTargetDoesNotHoldTheWindow) {
  ShellHarness harness;
  const Json listen = {{"event", std::string(kCloseRequestedEvent)}, {"handler", 1}};
  ASSERT_EQ(harness.call("plugin:event|listen", listen)->wait()->status, 200);
  // A listener with no target holds no window.
  EXPECT_FALSE(harness.shell().on_close_requested("main"));
}

TEST(CloseRequest, IsNoLongerHeldAfterUnlisten) {
  ShellHarness harness;
  const Json listen = {{"event", std::string(kCloseRequestedEvent)},
                       {"target", {{"kind", "Window"}, {"label", "main"}}},
                       {"handler", 1}};
  // The listen answer is the listener id, parsed back from its text and passed as eventId to
  // unlisten.
  const auto id = Json::parse(answer_text(*harness.call("plugin:event|listen", listen)));
  ASSERT_EQ(harness
                .call("plugin:event|unlisten",
                      Json{{"event", std::string(kCloseRequestedEvent)}, {"eventId", id}})
                ->wait()
                ->status,
            200);
  EXPECT_FALSE(harness.shell().on_close_requested("main"));
}

// A page that reloaded or crashed cannot answer a held close request: the window would never
// close.
TEST(CloseRequest, IsNoLongerHeldOnceThePageThatListenedIsGone) {
  ShellHarness harness;
  const Json listen = {{"event", std::string(kCloseRequestedEvent)},
                       {"target", {{"kind", "Window"}, {"label", "main"}}},
                       {"handler", 1}};
  ASSERT_EQ(harness.call("plugin:event|listen", listen)->wait()->status, 200);
  // on_page_gone drops the page's listeners, so the close is no longer held.
  harness.shell().on_page_gone("main");
  EXPECT_FALSE(harness.shell().on_close_requested("main"));
}

TEST(WindowDestroy, DestroysTheWindowAndEndsTheLoopWithTheLastOne) {
  ShellHarness harness;
  const Json listen = {{"event", std::string(kCloseRequestedEvent)},
                       {"target", {{"kind", "Window"}, {"label", "main"}}},
                       {"handler", 1}};
  ASSERT_EQ(harness.call("plugin:event|listen", listen)->wait()->status, 200);
  // The destroy answers 200 before the window goes. quit_code stays empty until run_posted removes
  // main, and removing the last window ends the loop with code 0.
  const auto answer = harness.call("plugin:window|destroy", Json{{"label", "main"}});
  EXPECT_EQ(answer->wait()->status, 200);
  EXPECT_FALSE(
      harness.backend().quit_code);  // the window goes from the main loop, after the answer
  harness.backend().run_posted();
  EXPECT_FALSE(harness.backend().windows.contains("main"));
  EXPECT_EQ(harness.backend().quit_code, 0);
  // The page and its listeners are gone with the window.
  EXPECT_FALSE(harness.shell().on_close_requested("main"));
}

TEST(WindowDestroy, UnknownWindowIsRejected) {
  ShellHarness harness;
  // An unknown label fails with the label in the message.
  EXPECT_EQ(answer_text(*harness.call("plugin:window|destroy", Json{{"label", "nope"}})),
            "window not found: nope");
}

TEST(Events, EmitReachesEveryListenerAndEmitToOnlyItsTarget) {
  ShellHarness harness;
  // Three listeners on "saved": 11 for any target, 12 for main and 13 for other. emit_to main
  // reaches 11 and 12 but not 13, and emit reaches all three.
  for (const auto& [handler, target] :
       {std::pair{11, Json{{"kind", "Any"}}},
        std::pair{12, Json{{"kind", "Window"}, {"label", "main"}}},
        std::pair{13, Json{{"kind", "Window"}, {"label", "other"}}}}) {
    harness.call("plugin:event|listen",
                 Json{{"event", "saved"}, {"target", target}, {"handler", handler}});
  }
  harness.call("plugin:event|emit_to", Json{{"event", "saved"},
                                            {"target", {{"kind", "Window"}, {"label", "main"}}},
                                            {"payload", {{"n", 1}}}});
  harness.backend().run_posted();
  std::vector<std::string> reached;
  for (const auto& [label, script] : harness.backend().scripts) {
    // Each script is cut at its first comma, leaving the call up to the handler number, so the
    // list shows which handlers ran and in what order.
    reached.push_back(script.substr(0, script.find(',')));
  }
  EXPECT_EQ(reached, (std::vector<std::string>{"void window.__SHELL_INTERNALS__.runCallback(11",
                                               "void window.__SHELL_INTERNALS__.runCallback(12"}));

  harness.backend().scripts.clear();
  harness.call("plugin:event|emit", Json{{"event", "saved"}});
  harness.backend().run_posted();
  EXPECT_EQ(harness.backend().scripts.size(), 3u);
}

TEST(Events, EventNamesThatCouldBreakOutOfTheScriptAreRefused) {
  ShellHarness harness;
  // Event names appear inside delivery scripts, so a name with a quote, parentheses and a comment
  // marker is refused as an invalid argument of emit.
  const auto answer =
      harness.call("plugin:event|emit", Json{{"event", "x\");alert(1);//"}, {"payload", Json()}});
  EXPECT_THAT(answer_text(*answer), HasSubstr("invalid args `event` for command `emit`"));
}

}  // namespace
}  // namespace shell::testing
