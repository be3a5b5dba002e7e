/*
 * Table-driven checks of the two steps that turn a request URL into an asset key.
 * shell::requested_asset_path skips the origin, cuts the query and fragment, removes one raw
 * leading and one raw trailing slash, percent-decodes the rest, and falls back to index.html when
 * nothing is left. shell::asset_lookup_key then splits the result into components and rejoins them
 * under a leading slash. Each PathCase carries a name that serves both as its printed form and as
 * the generated test name.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shell/core/assets/asset_request.h"

namespace {

struct PathCase {
  const char* name;
  std::string input;
  std::string expected;
  friend void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }
};

// These names become test names, which gtest requires to be unique in the suite and made only of
// letters, digits and underscores.
std::string case_name(const testing::TestParamInfo<PathCase>& info) {
  return info.param.name;
}

// This sequence is expected in place of undecodable bytes. A truncated sequence such as %E5%9B
// yields one copy, while the overlong, surrogate and above-range cases yield one copy per byte.
const std::string kReplacement = "\xEF\xBF\xBD";

class RequestedAssetPath : public testing::TestWithParam<PathCase> {};

TEST_P(RequestedAssetPath, FollowsTheServingRules) {
  EXPECT_EQ(shell::requested_asset_path(GetParam().input), GetParam().expected);
}

// Query and fragment are cut at the first raw ? or # before decoding, so an escaped %3F survives
// and a ? ahead of any :// ends the path. The scheme and host are skipped whatever they are, up to
// the first /, ? or #, and a backslash does not end them. Dot segments, NUL bytes and malformed
// escapes are kept as written.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestedAssetPath,
    testing::Values(
        PathCase{"root_slash", "shell://localhost/", "index.html"},
        PathCase{"no_path", "shell://localhost", "index.html"},
        PathCase{"index", "shell://localhost/index.html", "index.html"},
        PathCase{"one_trailing_slash_removed", "shell://localhost/main.js/", "main.js"},
        PathCase{"only_one_trailing_slash_removed", "shell://localhost/main.js//", "main.js/"},
        PathCase{"query_cut", "shell://localhost/a.css?v=1/x", "a.css"},
        PathCase{"fragment_cut_before_query", "shell://localhost/a.css#top?x", "a.css"},
        PathCase{"query_on_root", "shell://localhost/?x=1", "index.html"},
        PathCase{"escaped_slash", "shell://localhost/assets%2Ffirst.svg", "assets/first.svg"},
        PathCase{"escaped_question_mark_is_no_cut", "shell://localhost/%3Fq", "?q"},
        PathCase{"escaped_blank", "shell://localhost/a%20b", "a b"},
        PathCase{"only_one_leading_slash_removed", "shell://localhost/%2Fetc", "/etc"},
        PathCase{"utf8_escapes", "shell://localhost/%E5%9B%B3.svg", "\xE5\x9B\xB3.svg"},
        PathCase{"invalid_byte", "shell://localhost/%FF.css", kReplacement + ".css"},
        PathCase{"cut_sequence", "shell://localhost/%E5%9B.svg", kReplacement + ".svg"},
        PathCase{"overlong_form", "shell://localhost/%C0%AF", kReplacement + kReplacement},
        PathCase{"surrogate", "shell://localhost/%ED%A0%80",
                 kReplacement + kReplacement + kReplacement},
        PathCase{"above_unicode", "shell://localhost/%F4%90%80%80",
                 kReplacement + kReplacement + kReplacement + kReplacement},
        PathCase{"malformed_escapes_stay", "shell://localhost/%zz%4", "%zz%4"},
        // A stray "%" is no escape, and the digits after it do not make one.
        PathCase{"stray_percent_before_escapes", "shell://localhost/%%34%31", "%41"},
        PathCase{"lower_case_escapes", "shell://localhost/assets%2ffirst.svg", "assets/first.svg"},
        PathCase{"escaped_nul_kept", "shell://localhost/a%00b", std::string("a\0b", 3)},
        PathCase{"dot_dot_stays", "shell://localhost/assets/../main.js", "assets/../main.js"},
        PathCase{"escaped_dots_stay", "shell://localhost/%2e%2E/main.js", "../main.js"},
        PathCase{"raw_blank", "shell://localhost/a b", "a b"}, PathCase{"empty", "", "index.html"},
        PathCase{"host_then_query", "shell://localhost?x=/a.css", "index.html"},
        PathCase{"host_then_fragment", "shell://localhost#/a.css", "index.html"},
        PathCase{"capitals_in_scheme_and_host", "SHELL://LocalHost/Main.js", "Main.js"},
        PathCase{"userinfo_and_port_skipped", "shell://user@localhost:8080/a.css", "a.css"},
        PathCase{"other_origin_same_path", "https://example.com/a.css", "a.css"},
        PathCase{"backslash_in_host", "shell://localhost\\a/b.css", "b.css"},
        PathCase{"no_origin_is_all_path", "/main.js", "main.js"},
        PathCase{"empty_scheme", "://localhost/main.js", "main.js"},
        PathCase{"query_before_origin", "a.css?b://localhost/c.css", "a.css"}),
    case_name);

class AssetLookupKey : public testing::TestWithParam<PathCase> {};

TEST_P(AssetLookupKey, JoinsTheComponents) {
  EXPECT_EQ(shell::asset_lookup_key(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, AssetLookupKey,
    testing::Values(PathCase{"file", "index.html", "/index.html"},
                    PathCase{"folder", "assets/first.svg", "/assets/first.svg"},
                    PathCase{"backslash_separates", "assets\\first.svg", "/assets/first.svg"},
                    PathCase{"empty_and_dot_drop_out", "./assets//./first.svg",
                             "/assets/first.svg"},
                    PathCase{"dot_dot_stays", "assets/../styles.css", "/assets/../styles.css"},
                    PathCase{"trailing_slash", "main.js/", "/main.js"},
                    PathCase{"leading_slash", "/etc", "/etc"}, PathCase{"nothing", "", "/"}),
    case_name);

}  // namespace
