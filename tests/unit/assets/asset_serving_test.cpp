/*
 * Checks how `serve_asset` maps a request URI to a stored file, a content type and a status. The
 * parameterised suite serves from the fixture table, built once per suite, and compares each body
 * with the file on disk. `MapTable` is a minimal in-memory table without index.html, used to show
 * the 500 response and the order in which candidate paths are tried.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

#include "fixture_assets/fixture_asset_table.h"
#include "shell/core/assets/asset_request.h"
#include "tests/unit/assets/file_bytes.h"

namespace {

using asset_tests::read_file;

// One request: the URI to serve, the fixture file whose bytes must come back, and the expected
// type.
struct ServeCase {
  const char* name;
  std::string uri;
  std::string served_file;  // below the fixture folder
  std::string content_type;
  // Lets failure messages show the case name instead of the raw struct.
  friend void PrintTo(const ServeCase& c, std::ostream* out) { *out << c.name; }
};

class ServeFixture : public testing::TestWithParam<ServeCase> {
 protected:
  // The table is built once and shared by every case. `TearDownTestSuite` frees it.
  static void SetUpTestSuite() {
    s_table = shell::make_asset_table(fixture::fixture_asset_table());
  }
  static void TearDownTestSuite() { s_table.reset(); }
  static inline std::unique_ptr<shell::AssetTable> s_table;
};

TEST_P(ServeFixture, DeliversTheFileWithItsType) {
  const ServeCase& c = GetParam();
  const shell::AssetResponse response = shell::serve_asset(*s_table, c.uri);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, c.content_type);
  // The body is compared byte for byte with the fixture file, so a wrong fallback shows up even
  // when the type happens to match.
  EXPECT_EQ(response.body, read_file(std::string(ASSET_FIXTURE_DIR) + "/" + c.served_file));
}

// The cases pin the URI rules. The query and fragment are dropped. A trailing slash is ignored. A
// name is tried as is, then with ".html", then as a folder's index.html. Any miss serves
// index.html but keeps the requested extension's type (missing.svg). Matching is case sensitive.
// Percent escapes are decoded before splitting, so %2F separates folders and a broken UTF-8 escape
// misses. A backslash separates, "." and empty components vanish, and ".." is kept as a plain
// name, so it misses.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServeFixture,
    testing::Values(
        ServeCase{"root", "shell://localhost/", "index.html", "text/html"},
        ServeCase{"empty_path", "shell://localhost", "index.html", "text/html"},
        ServeCase{"index", "shell://localhost/index.html", "index.html", "text/html"},
        ServeCase{"script_with_trailing_slash", "shell://localhost/main.js/", "main.js",
                  "text/javascript"},
        ServeCase{"style_sheet", "shell://localhost/styles.css?v=2#top", "styles.css", "text/css"},
        ServeCase{"html_candidate", "shell://localhost/index", "index.html", "text/html"},
        ServeCase{"html_candidate_in_root", "shell://localhost/guide", "guide.html", "text/html"},
        ServeCase{"folder_index", "shell://localhost/docs", "docs/index.html", "text/html"},
        ServeCase{"folder_index_trailing_slash", "shell://localhost/docs/", "docs/index.html",
                  "text/html"},
        ServeCase{"missing_falls_back_to_index", "shell://localhost/missing.css", "index.html",
                  "text/html"},
        ServeCase{"missing_svg_typed_by_extension", "shell://localhost/missing.svg", "index.html",
                  "image/svg+xml"},
        ServeCase{"capitals_miss", "shell://localhost/STYLES.CSS", "index.html", "text/html"},
        ServeCase{"percent_escapes", "shell://localhost/%73tyles.css", "styles.css", "text/css"},
        ServeCase{"escaped_slash", "shell://localhost/assets%2Ffirst.svg", "assets/first.svg",
                  "image/svg+xml"},
        ServeCase{"utf8_name", "shell://localhost/assets/%E5%9B%B3.svg", "assets/\xE5\x9B\xB3.svg",
                  "image/svg+xml"},
        ServeCase{"invalid_utf8_escape_misses", "shell://localhost/assets/%E5%9B.svg", "index.html",
                  "image/svg+xml"},
        ServeCase{"backslash_separates", "shell://localhost/assets\\second.svg",
                  "assets/second.svg", "image/svg+xml"},
        ServeCase{"dot_and_empty_components", "shell://localhost//./assets//first.svg",
                  "assets/first.svg", "image/svg+xml"},
        ServeCase{"dot_dot_is_a_name", "shell://localhost/assets/../styles.css", "index.html",
                  "text/html"},
        ServeCase{"empty_file", "shell://localhost/empty.txt", "empty.txt", "text/plain"},
        ServeCase{"sniffed_image", "shell://localhost/pixel.png", "pixel.png", "image/png"},
        ServeCase{"no_extension", "shell://localhost/notes/readme", "notes/readme",
                  "application/octet-stream"}),
    [](const auto& info) { return info.param.name; });

// A table without index.html, so that nothing catches a miss.
class MapTable final : public shell::AssetTable {
 public:
  // Keys are looked up exactly as given, including the leading slash.
  explicit MapTable(std::map<std::string, std::vector<std::uint8_t>> files)
      : m_files(std::move(files)) {}
  void prepare() override {}
  // A found file is returned as a copy of its stored bytes; any other key gives nothing.
  std::optional<std::vector<std::uint8_t>> load(std::string_view key) const override {
    const auto found = m_files.find(std::string(key));
    if (found == m_files.end())
      return std::nullopt;
    return found->second;
  }
  // `list` and `csp_hashes_for` are empty because these tests only use `load`.
  std::vector<shell::AssetEntry> list() const override { return {}; }
  std::vector<shell::CspHash> csp_hashes_for(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::vector<std::uint8_t>> m_files;
};

// With neither the requested name nor index.html stored, the response is 500. The body names the
// last candidate tried, without its leading slash and with the query removed.
TEST(ServeAsset, FailsWithStatus500WhenNoCandidateIsStored) {
  const MapTable table({{"/main.js", asset_tests::bytes_of("x")}});
  for (const auto& [uri, path] : {std::pair{"shell://localhost/nothing.css?x", "nothing.css"},
                                  std::pair{"shell://localhost/", "index.html"},
                                  std::pair{"shell://localhost/%FF", "\xEF\xBF\xBD"}}) {
    const shell::AssetResponse response = shell::serve_asset(table, uri);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(asset_tests::text_of(response.body), std::string("asset not found: ") + path);
  }
}

// The table stores every candidate, so each URI shows which one wins. The exact name beats
// ".html", ".html" beats the folder index, the folder index is used alone when nothing else
// exists, and index.html catches the rest.
TEST(ServeAsset, TriesTheCandidatesInOrder) {
  const MapTable table({{"/page", asset_tests::bytes_of("file")},
                        {"/page.html", asset_tests::bytes_of("html")},
                        {"/page/index.html", asset_tests::bytes_of("folder")},
                        {"/site.html", asset_tests::bytes_of("site html")},
                        {"/site/index.html", asset_tests::bytes_of("site folder")},
                        {"/other/index.html", asset_tests::bytes_of("folder only")},
                        {"/index.html", asset_tests::bytes_of("index")}});
  for (const auto& [uri, body] : {std::pair{"shell://localhost/page", "file"},
                                  std::pair{"shell://localhost/site", "site html"},
                                  std::pair{"shell://localhost/other", "folder only"},
                                  std::pair{"shell://localhost/elsewhere", "index"}}) {
    EXPECT_EQ(asset_tests::text_of(shell::serve_asset(table, uri).body), body) << uri;
  }
}

}  // namespace
