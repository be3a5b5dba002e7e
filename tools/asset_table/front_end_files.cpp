/*
 * Walks a front-end folder recursively and loads each regular file into memory, keyed by its path
 * relative to the root. read_bytes reads one file whole, while read_front_end drives the directory
 * iterator and checks each entry. The iterator and those checks share one error_code, and the
 * result is sorted by key.
 */
#include "tools/asset_table/front_end_files.h"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace asset_table {
namespace fs = std::filesystem;

namespace {

shell::Result<std::vector<std::uint8_t>> read_bytes(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  std::ifstream stream(file, std::ios::binary);
  if (error || !stream)
    return shell::Error{shell::ErrorKind::Io, "cannot open " + file.string()};
  // The size is taken before reading, so a file that yields fewer bytes than that leaves the
  // stream failed and is reported as unreadable.
  std::vector<std::uint8_t> bytes(size);
  stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!stream)
    return shell::Error{shell::ErrorKind::Io, "cannot read " + file.string()};
  return bytes;
}

}  // namespace

shell::Result<std::vector<FrontEndFile>> read_front_end(const fs::path& root) {
  std::error_code error;
  if (!fs::is_directory(root, error)) {
    return shell::Error{shell::ErrorKind::NotFound,
                        "the front-end folder " + root.string() + " does not exist"};
  }

  std::vector<FrontEndFile> files;
  for (fs::recursive_directory_iterator
           it(root, fs::directory_options::follow_directory_symlink, error),
       end;
       !error && it != end; it.increment(error)) {
    // Folders and any other entries that are not regular files are skipped.
    if (!it->is_regular_file(error))
      continue;
    // For root /srv/fe and file /srv/fe/css/a.css this gives css/a.css, with / between folders on
    // every platform, and the key becomes /css/a.css.
    const std::string relative = it->path().lexically_relative(root).generic_string();
    if (!g_utf8_validate(relative.data(), static_cast<gssize>(relative.size()), nullptr)) {
      return shell::Error{shell::ErrorKind::Refused,
                          "the file name " + it->path().string() + " is not UTF-8"};
    }
    auto bytes = read_bytes(it->path());
    if (!bytes)
      return bytes.error();
    files.push_back(FrontEndFile{"/" + relative, std::move(bytes).value()});
  }
  if (error) {
    return shell::Error{shell::ErrorKind::Io, "cannot list the front-end folder " + root.string() +
                                                  ": " + error.message()};
  }
  // An existing but empty folder is refused as well.
  if (files.empty()) {
    return shell::Error{shell::ErrorKind::NotFound,
                        "the front-end folder " + root.string() + " holds no file"};
  }

  // Directory iteration order is unspecified, so sorting makes the output independent of it.
  std::ranges::sort(files, {}, &FrontEndFile::key);
  return files;
}

}  // namespace asset_table
