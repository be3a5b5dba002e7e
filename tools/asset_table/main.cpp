// Builds the embedded front-end table: reads every file of the front-end folder, compresses each
// into one Brotli stream, places the paths in a perfect-hash map and writes the C++ header and
// source that define the table's descriptor.
//
//   asset_table_gen --root <folder> --header <file.h> --source <file.cpp>
//                   --include <header as the source includes it> --function <ns::name>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "tools/asset_table/brotli_encoding.h"
#include "tools/asset_table/csp_script_hash.h"
#include "tools/asset_table/front_end_files.h"
#include "tools/asset_table/perfect_hash_builder.h"
#include "tools/asset_table/table_source.h"

namespace {

// Fixed so that the same front end always yields the same table.
constexpr std::uint64_t kFilesSeed = 0x64617a6976000001ULL;
// A second seed keeps the page map's key sequence apart from the files map's.
constexpr std::uint64_t kPageHashesSeed = 0x64617a6976000002ULL;
constexpr std::string_view kScriptPath = "/main.js";

shell::Result<std::map<std::string, std::string>> parse_options(int argc, char** argv) {
  static constexpr std::string_view kNames[] = {"--root", "--header", "--source", "--include",
                                                "--function"};
  std::map<std::string, std::string> options;
  // Arguments are read as name-value pairs after the program name; a name in the last position has
  // no value and fails.
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    if (std::ranges::find(kNames, name) == std::end(kNames) || i + 1 >= argc) {
      return shell::Error{shell::ErrorKind::InvalidArgs,
                          "unknown option or missing value: " + std::string(name)};
    }
    // A repeated option keeps its last value.
    options[std::string(name)] = argv[i + 1];
  }
  for (std::string_view name : kNames) {
    if (!options.contains(std::string(name))) {
      return shell::Error{shell::ErrorKind::InvalidArgs, "missing option " + std::string(name)};
    }
  }
  return options;
}

shell::Result<asset_table::TableContents> build_contents(const std::filesystem::path& root) {
  auto files = asset_table::read_front_end(root);
  if (!files)
    return files.error();

  asset_table::TableContents contents;
  std::vector<std::string> keys;
  for (const auto& file : files.value()) {
    // Only the file keyed exactly /main.js yields a script hash, and it is taken over the
    // uncompressed bytes.
    if (file.key == kScriptPath) {
      const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()),
                                  file.bytes.size());
      contents.shared_script_hashes.push_back(asset_table::csp_script_hash(text));
    }
    auto stream = asset_table::compress_brotli(file.bytes);
    if (!stream)
      return shell::Error{stream.error().kind, file.key + ": " + stream.error().message};
    contents.files.push_back({file.key, std::move(stream).value()});
    // contents.files and keys grow in step, so an index in the layout's slot_order names the same
    // file in both.
    keys.push_back(file.key);
  }
  // The build fails when the root holds no main.js.
  if (contents.shared_script_hashes.empty()) {
    return shell::Error{shell::ErrorKind::NotFound,
                        "the front-end folder " + root.string() + " has no main.js"};
  }

  auto layout = asset_table::build_perfect_hash(keys, kFilesSeed);
  if (!layout)
    return layout.error();
  contents.files_layout = std::move(layout).value();
  // An empty path list has no duplicates and needs no search, so the result always holds a layout;
  // only its key is kept.
  contents.page_hashes_key = asset_table::build_perfect_hash({}, kPageHashesSeed).value().key;
  return contents;
}

shell::Result<void> write_file(const std::filesystem::path& file, const std::string& text) {
  std::error_code error;
  // An error while creating the parent folders is not returned here; opening the stream then fails
  // and is caught by the check below.
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a failed write shows in the stream state checked next.
  out.close();
  if (!out)
    return shell::Error{shell::ErrorKind::Io, "cannot write " + file.string()};
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "asset_table_gen: %s\n", options.error().message.c_str());
    // Bad command-line use exits with 2; build and write failures exit with 1.
    return 2;
  }
  auto& values = options.value();

  auto contents = build_contents(values["--root"]);
  if (!contents) {
    std::fprintf(stderr, "asset_table_gen: %s\n", contents.error().message.c_str());
    return 1;
  }

  const asset_table::GeneratedNames names{values["--function"], values["--include"]};
  // Both texts are generated before any writing, and the header is written first; if it fails, the
  // source is not written.
  for (const auto& [file, text] :
       {std::pair{values["--header"], asset_table::generate_header(names)},
        std::pair{values["--source"], asset_table::generate_source(names, contents.value())}}) {
    if (auto written = write_file(file, text); !written) {
      std::fprintf(stderr, "asset_table_gen: %s\n", written.error().message.c_str());
      return 1;
    }
  }
  return 0;
}
