// The file-system reach check that every read, listing and write of the page makes: the
// program's own file-system scope over a temporary home, with a manuscript folder in it.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/context/access_setting_values.h"
#include "app/context/build_context.h"
#include "app/context/manifests.h"
#include "shell/core/acl/access_authority.h"
#include "shell/core/acl/file_system_reach.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Lays out, under a temporary folder, a home holding a manuscript folder with one chapter file and
// a link home/novels to it, and beside the home an "outside" folder with one file.
class TemporaryHome {
 public:
  TemporaryHome() {
    fs::create_directories(home() / "Documents/novels/第一部");
    fs::create_directories(base() / "outside");
    shell::testing::write_file(home() / "Documents/novels/第一部/第一章.txt", "本文");
    shell::testing::write_file(base() / "outside/other.txt", "other");
    // The link lets the through_a_link case reach the chapter by a path that names no Documents
    // folder.
    fs::create_symlink(home() / "Documents/novels", home() / "novels");
  }

  fs::path base() const { return m_folder.path(); }
  fs::path home() const { return base() / "home"; }

 private:
  shell::testing::TemporaryFolder m_folder{"daziv-reach-bench"};
};

const TemporaryHome& temporary_home() {
  // A function-local static, so the tree is created once and shared by every case in the process.
  static const TemporaryHome home;
  return home;
}

// Each call builds a fresh reach from the program's manifests and access setting, with the home
// and document base folders pointing into the temporary home. When the authority has no "fs"
// global scope, an empty ScopeSet is used instead, and a failed creation prints its message and
// aborts.
std::unique_ptr<shell::FileSystemReach> program_reach() {
  auto manifests = app::build_manifest_map();
  auto resolved = app::resolve_or_fail(manifests, app::program_access_setting());
  const shell::AccessAuthority authority(std::move(manifests), std::move(resolved));
  const shell::ScopeSet* scope = authority.global_scope("fs");
  const auto home = temporary_home().home().string();
  shell::BaseFolders folders;
  folders.home = home;
  folders.document = home + "/Documents";
  auto reach =
      shell::FileSystemReach::create(scope != nullptr ? *scope : shell::ScopeSet{}, folders);
  if (!reach) {
    std::fprintf(stderr, "%s\n", reach.error().message.c_str());
    std::abort();
  }
  return std::move(reach).value();
}

enum class Expect { Admitted, Refused };

void check(benchmark::State& state, const std::string& relative, Expect expect) {
  // Built before the timed loop and separately for each case, so creation cost stays out of the
  // timing.
  const auto reach = program_reach();
  const std::string path = (temporary_home().base() / relative).string();
  // The answer is checked once first; a case whose admission differs from its Expect is skipped
  // instead of timing a different path.
  if (reach->check(path).ok() != (expect == Expect::Admitted)) {
    state.SkipWithError(("unexpected answer for " + path).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(reach->check(path));
  }
}
BENCHMARK_CAPTURE(check, manuscript, std::string("home/Documents/novels/第一部/第一章.txt"),
                  Expect::Admitted);
// This chapter is never written to disk, so the case times the check for a path that does not
// exist yet.
BENCHMARK_CAPTURE(check, new_file_for_save_as, std::string("home/Documents/novels/第二章.txt"),
                  Expect::Admitted);
BENCHMARK_CAPTURE(check, through_a_link, std::string("home/novels/第一部/第一章.txt"),
                  Expect::Admitted);
// The two ".." climb from home/Documents to the base and then into outside, which lies beyond
// home, so a refusal is expected.
BENCHMARK_CAPTURE(check, climbing_out, std::string("home/Documents/../../outside/other.txt"),
                  Expect::Refused);

// The run-time scope grows with every folder the user picks: a check outside the fixed scope
// then tries each picked folder's pattern.
void check_with_picked_folders(benchmark::State& state) {
  // A fresh reach, so folders admitted here do not carry over into other cases.
  const auto reach = program_reach();
  const auto outside = temporary_home().base() / "outside";
  // Admits range(0) folders named picked-0, picked-1 and so on under outside, none of them created
  // on disk.
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    if (!reach->allow_directory((outside / ("picked-" + std::to_string(i))).string(),
                                shell::DirectoryReach::Everything)) {
      state.SkipWithError("cannot admit a picked folder");
      return;
    }
  }
  // The folder holding the checked file is admitted after all the picked ones.
  if (!reach->allow_directory(outside.string(), shell::DirectoryReach::Everything)) {
    state.SkipWithError("cannot admit the outside folder");
    return;
  }
  const std::string path = (outside / "other.txt").string();
  for (auto _ : state) {
    benchmark::DoNotOptimize(reach->check(path));
  }
}
// 1 and 100 picked folders show how the check's cost grows with their count.
BENCHMARK(check_with_picked_folders)->Arg(1)->Arg(100);

}  // namespace
