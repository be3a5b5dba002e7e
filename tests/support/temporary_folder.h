#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shell::testing {

// A fresh folder under the system's temporary folder (made by mkdtemp, so no two runs share one),
// removed with everything in it at the end.
class TemporaryFolder {
 public:
  // `prefix` starts the folder's name, so that one left by a crash says who made it.
  explicit TemporaryFolder(std::string_view prefix = "daziv-test");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  // The folder's real location (links resolved), so that paths the shell resolves compare equal.
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Writes `content` to `path`, creating the file or replacing what it held.
void write_file(const std::filesystem::path& path, std::string_view content);
std::string read_file(const std::filesystem::path& path);
// The names of what `folder` holds, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

}  // namespace shell::testing
