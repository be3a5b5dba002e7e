/*
 * Tests for the call protocol that turns a custom-scheme request into a command call and turns an
 * outcome back into a response. `parse_call_request` is checked against three tables: malformed
 * requests that must fail with a fixed message, URIs whose decoded command name is known, and
 * requests whose arguments arrive as JSON or raw bytes. `is_sent_from_local_origin` is checked
 * against a table of Origin header values. `serialize_outcome` is checked against JSON, byte and
 * error outcomes. Every request comes from the same helper, so each case differs from a valid call
 * only in what it names.
 */
#include "shell/core/ipc/call_protocol.h"

#include <gtest/gtest.h>

#include <ostream>

namespace shell::call_protocol {
namespace {

// Builds a POST call with fixed invoke-key, callback and error headers, so a case varies only the
// URI, content type and body. The callback and error values "11" and "12" are read back unchanged
// by the header test below.
SchemeRequest request(std::string uri, std::string content_type, std::string body) {
  SchemeRequest r;
  r.method = "POST";
  r.uri = std::move(uri);
  // An empty content type leaves the header out entirely rather than sending it empty, which is
  // how the NoContentType case gets a request with no content type at all.
  if (!content_type.empty()) {
    r.headers["content-type"] = std::move(content_type);
  }
  r.headers["x-shell-invoke-key"] = "key";
  r.headers["x-shell-callback"] = "11";
  r.headers["x-shell-error"] = "12";
  // The body is copied byte by byte from the string, so escaped bytes such as 0xff reach the
  // parser unchanged.
  r.body.assign(body.begin(), body.end());
  return r;
}

struct MalformedCase {
  std::string name;
  SchemeRequest request;
  std::string error;
  // Lets gtest print a failing parameter as its case name instead of dumping the whole request.
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

class MalformedCall : public ::testing::TestWithParam<MalformedCase> {};

// The parse result converts to false on failure and carries an error with a message and a kind.
// Every row must fail as Malformed with its exact message, never be repaired into some nearby
// valid call.
TEST_P(MalformedCall, IsAnErrorNotAGuess) {
  auto parsed = parse_call_request(GetParam().request);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message, GetParam().error);
  EXPECT_EQ(parsed.error().kind, ErrorKind::Malformed);
}

const std::string kRoute = "shell://localhost/__ipc__/";

// Takes the request by value and returns the changed copy, so a row can build on request() inside
// an initializer without a named variable.
SchemeRequest with_method(SchemeRequest r, std::string method) {
  r.method = std::move(method);
  return r;
}

// Every way a URI misses the route gets the same message: a wrong method, scheme or host, a user
// part, a port even when empty, an escaped or look-alike host, a leading blank, no authority, the
// route moved into the query, escaped or doubled, or the route without its closing slash. Rows on
// the route but with no usable command name get the command-name message. DeeplyNestedJson is
// well-formed, 100000 brackets deep, so only its depth can fail it. The last argument names each
// instance after its row, so names must stay unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Protocol, MalformedCall,
    ::testing::Values(
        MalformedCase{"NotAPost",
                      with_method(request(kRoute + "echo", "application/json", "{}"), "GET"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"OtherHost",
                      request("shell://elsewhere/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"OtherRoute", request("shell://localhost/ipc/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"OtherScheme",
                      request("http://localhost/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"UserInfo",
                      request("shell://user@localhost/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"Port",
                      request("shell://localhost:80/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"EmptyPort",
                      request("shell://localhost:/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"EscapedHost",
                      request("shell://local%68ost/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{
            "LookAlikeHost",
            request("shell://localhost.example.com/__ipc__/echo", "application/json", "{}"),
            "malformed call: not a POST on the call route"},
        MalformedCase{"LeadingBlank",
                      request(" shell://localhost/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"NoAuthority",
                      request("shell:/localhost/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"RouteInTheQuery",
                      request("shell://localhost?/__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"EscapedRoute",
                      request("shell://localhost/%5F%5Fipc%5F%5F/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"DoubleSlashBeforeTheRoute",
                      request("shell://localhost//__ipc__/echo", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"RouteWithoutItsSlash",
                      request("shell://localhost/__ipc__", "application/json", "{}"),
                      "malformed call: not a POST on the call route"},
        MalformedCase{"NoCommand", request(kRoute, "application/json", "{}"),
                      "malformed call: the command name is missing or not valid UTF-8"},
        MalformedCase{"NoCommandBeforeTheQuery",
                      request(kRoute + "?echo", "application/json", "{}"),
                      "malformed call: the command name is missing or not valid UTF-8"},
        MalformedCase{"NotHexDigits", request(kRoute + "ec%zzho", "application/json", "{}"),
                      "malformed call: the command name is missing or not valid UTF-8"},
        MalformedCase{"StrayPercentBeforeAnEscape",
                      request(kRoute + "%%34%31", "application/json", "{}"),
                      "malformed call: the command name is missing or not valid UTF-8"},
        MalformedCase{"BrokenEscape", request(kRoute + "ec%4", "application/json", "{}"),
                      "malformed call: the command name is missing or not valid UTF-8"},
        MalformedCase{"EscapeThatIsNotUtf8", request(kRoute + "%FF", "application/json", "{}"),
                      "malformed call: the command name is missing or not valid UTF-8"},
        MalformedCase{"EscapedNul", request(kRoute + "a%00b", "application/json", "{}"),
                      "malformed call: the command name is missing or not valid UTF-8"},
        MalformedCase{"NoContentType", request(kRoute + "echo", "", "{}"),
                      "malformed call: the arguments must be application/json or "
                      "application/octet-stream"},
        MalformedCase{"BrokenJson", request(kRoute + "echo", "application/json", "{\"a\":"),
                      "malformed call: the arguments are not valid JSON"},
        MalformedCase{"JsonWithInvalidUtf8",
                      request(kRoute + "echo", "application/json", "\"\xff\""),
                      "malformed call: the arguments are not valid JSON"},
        MalformedCase{"DeeplyNestedJson",
                      request(kRoute + "echo", "application/json",
                              std::string(100000, '[') + std::string(100000, ']')),
                      "malformed call: the arguments are nested too deeply"}),
    [](const auto& info) { return info.param.name; });

// origin is the Origin header value, or nullopt when the request names none; local is the answer
// expected for it.
struct SenderCase {
  std::string name;
  std::optional<std::string> origin;
  bool local;
  friend void PrintTo(const SenderCase& c, std::ostream* os) { *os << c.name; }
};

class RequestOrigin : public ::testing::TestWithParam<SenderCase> {};

TEST_P(RequestOrigin, IsLocalOnlyForTheLocalOrigin) {
  // The same valid call is used each time, so the result depends on the origin alone.
  SchemeRequest call = request(kRoute + "echo", "application/json", "{}");
  call.origin = GetParam().origin;
  EXPECT_EQ(is_sent_from_local_origin(call), GetParam().local);
}

// Scheme and host match without regard to letter case, but everything else must match exactly. A
// port, a path, another host, another scheme, the opaque "null" and an empty value all count as
// not local, while a request with no Origin at all counts as local.
INSTANTIATE_TEST_SUITE_P(
    Protocol, RequestOrigin,
    ::testing::Values(
        SenderCase{"SameOriginWithoutAnOrigin", std::nullopt, true},
        SenderCase{"LocalOrigin", "shell://localhost", true},
        SenderCase{"LocalOriginInCapitals", "SHELL://LocalHost", true},
        SenderCase{"OpaqueOrigin", "null", false}, SenderCase{"EmptyOrigin", "", false},
        SenderCase{"LoopbackWebServer", "http://127.0.0.1:8080", false},
        SenderCase{"LocalHostOverHttp", "http://localhost", false},
        SenderCase{"LocalSchemeOtherHost", "shell://elsewhere", false},
        SenderCase{"LocalHostWithAPort", "shell://localhost:8080", false},
        SenderCase{"LookAlikeHost", "shell://localhost.example.com", false},
        SenderCase{"LocalOriginWithAPath", "shell://localhost/index.html", false},
        // Two Origin headers arrive joined; a request that names two senders names none.
        SenderCase{"TwoOrigins", "shell://localhost, null", false}),
    [](const auto& info) { return info.param.name; });

struct CommandCase {
  std::string name;
  std::string uri;
  std::string command;
  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

class CallCommand : public ::testing::TestWithParam<CommandCase> {};

// The command is the path after the route, percent-decoded.
TEST_P(CallCommand, IsThePathAfterTheRouteDecoded) {
  const auto parsed = parse_call_request(request(GetParam().uri, "application/json", "{}"));
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(parsed.value().command, GetParam().command);
}

// The command ends at the first '?' or '#', whichever comes first, so "echo#f?x" gives "echo".
// Escapes decode in either letter case, and the path is not normalized: raw and escaped slashes, a
// trailing slash and ".." all stay in the name.
INSTANTIATE_TEST_SUITE_P(
    Protocol, CallCommand,
    ::testing::Values(
        CommandCase{"CapitalsInSchemeAndHost", "SHELL://LocalHost/__ipc__/echo", "echo"},
        CommandCase{"QueryCut", kRoute + "echo?x=1#f", "echo"},
        CommandCase{"FragmentCut", kRoute + "echo#f?x", "echo"},
        CommandCase{"LowerCaseEscapes", kRoute + "plugin%3afs%7cread_dir", "plugin:fs|read_dir"},
        CommandCase{"EscapedSlash", kRoute + "a%2Fb", "a/b"},
        CommandCase{"RawSlash", kRoute + "a/b", "a/b"},
        CommandCase{"TrailingSlashKept", kRoute + "echo/", "echo/"},
        CommandCase{"DotDotKept", kRoute + "../echo", "../echo"},
        CommandCase{"Utf8Escapes", kRoute + "%E3%81%82", "\xE3\x81\x82"}),
    [](const auto& info) { return info.param.name; });

// A content type with parameters still counts as JSON. The body is a variant that holds Json here,
// and the three headers come through as the same strings.
TEST(CallProtocol, ReadsTheCommandTheArgumentsAndTheHeaders) {
  auto parsed = parse_call_request(request(kRoute + "plugin%3Afs%7Cread_dir",
                                           "application/json; charset=UTF-8", R"({"path":"/x"})"));
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(parsed.value().command, "plugin:fs|read_dir");
  EXPECT_EQ(std::get<Json>(parsed.value().body), Json({{"path", "/x"}}));
  EXPECT_EQ(parsed.value().invoke_key, "key");
  EXPECT_EQ(parsed.value().callback, "11");
  EXPECT_EQ(parsed.value().error, "12");
}

TEST(CallProtocol, RawBytesStayBytes) {
  // The literal "\xff\x00" becomes a std::string through its char pointer, which stops at the NUL,
  // so the body holds the single byte 0xff. octet-stream keeps it as Bytes rather than reading it
  // as text.
  auto parsed = parse_call_request(request(kRoute + "x", "application/octet-stream", "\xff\x00"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(std::get<Bytes>(parsed.value().body), (Bytes{0xff}));
}

TEST(CallProtocol, AnswersSayWhatTheyCarry) {
  // The expected text puts "z" before "a", so serialization keeps the order in which keys were
  // given rather than sorting them.
  const auto json = serialize_outcome(InvokeResponse{Json{{"z", 1}, {"a", 2}}});
  EXPECT_EQ(json.status, 200);
  EXPECT_EQ(std::string(json.body.begin(), json.body.end()), R"({"z":1,"a":2})");
  EXPECT_EQ(json.content_type, "application/json");

  const auto bytes = serialize_outcome(InvokeResponse{Bytes{1, 2}});
  EXPECT_EQ(bytes.body, (Bytes{1, 2}));
  EXPECT_EQ(bytes.content_type, "application/octet-stream");

  // A plain string outcome is an error: it answers 400 with the string itself as the body.
  const auto error = serialize_outcome(std::string("forbidden path: /x"));
  EXPECT_EQ(error.status, 400);
  EXPECT_EQ(std::string(error.body.begin(), error.body.end()), "forbidden path: /x");

  // Each answer's header list is copied into a map so "Content-Type" can be looked up by name, and
  // all three answers must carry a header that agrees with their content_type field.
  for (const auto* answer : {&json, &bytes, &error}) {
    std::map<std::string, std::string> headers(answer->headers.begin(), answer->headers.end());
    EXPECT_EQ(headers["Content-Type"], answer->content_type);
  }
}

TEST(CallProtocol, TextThatIsNotUtf8IsReplacedRatherThanFailingTheAnswer) {
  const auto answer =
      serialize_outcome(InvokeResponse{Json("a\xff"
                                            "b")});
  // The split again keeps b out of \xBD. The three escaped bytes are the UTF-8 replacement
  // character, which takes the place of the invalid byte inside the JSON string.
  EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()),
            "\"a\xEF\xBF\xBD"
            "b\"");
}

}  // namespace
}  // namespace shell::call_protocol
