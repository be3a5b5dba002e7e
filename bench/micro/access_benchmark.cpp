// The access check every page call makes, over the program's own manifests and access setting.

#include <benchmark/benchmark.h>

#include <string_view>

#include "app/context/access_setting_values.h"
#include "app/context/build_context.h"
#include "app/context/manifests.h"
#include "shell/core/acl/access_authority.h"
#include "shell/core/acl/authorize_call.h"

namespace {

const shell::AccessAuthority& program_authority() {
  // Built once, on first use, by a function-local static, so building the manifests and resolving
  // the setting stay outside the timed loops.
  static const shell::AccessAuthority authority = [] {
    auto manifests = app::build_manifest_map();
    auto resolved = app::resolve_or_fail(manifests, app::program_access_setting());
    return shell::AccessAuthority(std::move(manifests), std::move(resolved));
  }();
  return authority;
}

const shell::CallerOrigin& local_page() {
  static const shell::CallerOrigin origin =
      shell::CallerOrigin::local("shell://localhost/index.html");
  return origin;
}

// A command with the most grants in the table, one with a single grant, and one it does not hold.
constexpr std::string_view kKeys[] = {"plugin:fs|read_text_file", "plugin:dialog|open",
                                      "plugin:fs|remove"};

void resolve_access(benchmark::State& state) {
  const auto& authority = program_authority();
  // DenseRange(0, 2) makes range(0) run over 0, 1 and 2, one run per kKeys entry.
  const std::string_view key = kKeys[state.range(0)];
  state.SetLabel(std::string(key));
  for (auto _ : state) {
    // DoNotOptimize keeps the result observable, so the compiler cannot drop the call.
    benchmark::DoNotOptimize(authority.resolve_access(key, "main", "main", local_page()));
  }
}
BENCHMARK(resolve_access)->DenseRange(0, 2);

// Same command as kKeys[0], but both name arguments are "other" where the other cases pass "main".
void resolve_access_from_another_window(benchmark::State& state) {
  const auto& authority = program_authority();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        authority.resolve_access("plugin:fs|read_text_file", "other", "other", local_page()));
  }
}
BENCHMARK(resolve_access_from_another_window);

// A granted service command, the program's own greet, the shell's channel command, a command
// without a grant, and a key with no command after the service.
constexpr std::string_view kCalls[] = {"plugin:fs|read_text_file", "greet",
                                       "plugin:__shell_channel__|fetch", "plugin:fs|remove",
                                       "plugin:fs"};

void authorize(benchmark::State& state) {
  const auto& authority = program_authority();
  const std::string_view key = kCalls[state.range(0)];
  state.SetLabel(std::string(key));
  for (auto _ : state) {
    benchmark::DoNotOptimize(shell::authorize_call(authority, key, "main", "main", local_page()));
  }
}
// DenseRange(0, 4) gives one run for each of the five kCalls entries.
BENCHMARK(authorize)->DenseRange(0, 4);

}  // namespace
