/*
 * Makes a folder for a test under the system's temporary folder and removes it with everything in
 * it when the object goes away; small helpers write, read and list files there. The constructor
 * stores the folder's canonical path, and the destructor restores owner permissions before
 * removing the tree.
 */
#include "tests/support/temporary_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace shell::testing {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  // mkdtemp replaces the six X characters in place through pattern.data(), so afterwards pattern
  // names the folder it created.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder from " + pattern);
  }
  // Resolving links here means a temporary folder reached through a link still yields its real
  // location.
  m_path = std::filesystem::canonical(pattern);
}

TemporaryFolder::~TemporaryFolder() {
  // Both steps take an error code, so the destructor never throws, even when the folder is already
  // gone.
  std::error_code ignored;
  // A test may have taken the folder's own permissions away; give them back to empty it.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  // A failure to open or to write shows up here, after the flush, and becomes an exception.
  if (!out.flush()) {
    throw std::runtime_error("cannot write the test file " + path.string());
  }
}

// Unlike write_file it reports nothing; a file that cannot be opened yields an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.push_back(item.path().filename().string());
  }
  // Sorting removes the directory's own order, so tests can compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace shell::testing
