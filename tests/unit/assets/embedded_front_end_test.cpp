/*
 * Checks the program's embedded front end as built: which files it holds, that each one is served
 * byte for byte from the front-end folder with the right type, and that each page path gets the
 * script hash of main.js.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "daziv_assets/embedded_asset_table.h"
#include "shell/core/assets/asset_request.h"
#include "tests/unit/assets/file_bytes.h"
#include "tools/asset_table/csp_script_hash.h"

namespace {

// Each call builds a fresh table from the same embedded descriptor.
std::unique_ptr<shell::AssetTable> program_table() {
  return shell::make_asset_table(app::embedded_asset_table());
}

TEST(EmbeddedFrontEnd, HoldsThePageItsScriptItsStyleSheetAndTwoImages) {
  std::set<std::string> images;
  std::set<std::string> others;
  for (const shell::AssetEntry& entry : program_table()->list()) {
    const std::string path(entry.path);
    (path.starts_with("/assets/") && path.ends_with(".svg") ? images : others).insert(path);
  }
  EXPECT_EQ(others, (std::set<std::string>{"/index.html", "/main.js", "/styles.css"}));
  EXPECT_EQ(images.size(), 2u);
}

TEST(EmbeddedFrontEnd, ServesEveryFileByteForByteWithItsType) {
  const auto table = program_table();
  for (const shell::AssetEntry& entry : table->list()) {
    const std::string path(entry.path);
    const shell::AssetResponse response = shell::serve_asset(*table, "shell://localhost" + path);
    EXPECT_EQ(response.status, 200) << path;
    // Entry paths begin with "/", so plain concatenation with the folder gives the source file.
    EXPECT_EQ(response.body, asset_tests::read_file(FRONT_END_DIR + path)) << path;

    const std::string expected_type = path == "/index.html"   ? "text/html"
                                      : path == "/main.js"    ? "text/javascript"
                                      : path == "/styles.css" ? "text/css"
                                                              : "image/svg+xml";
    EXPECT_EQ(response.content_type, expected_type) << path;
  }
}

TEST(EmbeddedFrontEnd, EveryPageGetsTheScriptHashOfMainJs) {
  const std::vector<std::uint8_t> script = asset_tests::read_file(FRONT_END_DIR "/main.js");
  const std::vector<shell::CspHash> hashes = program_table()->csp_hashes_for("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].kind, shell::CspHashKind::Script);
  EXPECT_EQ(hashes[0].text, asset_table::csp_script_hash(asset_tests::text_of(script)));
  // A path not in the table gets the same list, so the hash is shared by all pages, not stored per
  // page.
  EXPECT_EQ(program_table()->csp_hashes_for("/elsewhere.html"), hashes);
}

}  // namespace
