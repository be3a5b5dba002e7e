// Serving the program's own front end from the embedded table: decoding a stored file, and the
// whole answer to a request for the root page.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "daziv_assets/embedded_asset_table.h"
#include "shell/core/assets/asset_request.h"
#include "shell/core/assets/static_asset_table.h"

namespace {

const shell::AssetTable& embedded_table() {
  // prepare() runs once before any timing, so every measured load sees an already prepared table.
  static const std::unique_ptr<shell::AssetTable> table = [] {
    auto made = shell::make_asset_table(app::embedded_asset_table());
    made->prepare();
    return made;
  }();
  return *table;
}

void load(benchmark::State& state, const std::string& key) {
  const auto& table = embedded_table();
  // One load outside the loop checks that the key exists and gives the size used for the
  // throughput figure.
  const auto probe = table.load(key);
  if (!probe) {
    state.SkipWithError(("the front end has no " + key).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.load(key));
  }
  // Reported bytes are iterations × loaded size; for example, 1000 iterations of a 50,000-byte
  // file report 50,000,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * probe->size()));
}
BENCHMARK_CAPTURE(load, main_js, std::string("/main.js"));
BENCHMARK_CAPTURE(load, index_html, std::string("/index.html"));

void load_unknown_key(benchmark::State& state) {
  const auto& table = embedded_table();
  for (auto _ : state) {
    // Times the miss path of a key the table does not hold.
    benchmark::DoNotOptimize(table.load("/no/such/file.js"));
  }
}
BENCHMARK(load_unknown_key);

void serve(benchmark::State& state, const std::string& uri) {
  const auto& table = embedded_table();
  const auto probe = shell::serve_asset(table, uri);
  // Only a 200 answer is timed; any other status skips the case with an error.
  if (probe.status != 200) {
    state.SkipWithError(("no page for " + uri).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(shell::serve_asset(table, uri));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * probe.body.size()));
}
BENCHMARK_CAPTURE(serve, root, std::string("shell://localhost/"));
BENCHMARK_CAPTURE(serve, main_js, std::string("shell://localhost/main.js"));

}  // namespace
