/*
 * Runs `run_with` end to end with the real context builder, the embedded asset table, a
 * `FakeBackend` and a temporary home folder. `program_with` builds that bundle, and each test
 * swaps in one failing piece. The death tests run the program in a child process and match the
 * exact fatal report on stderr and exit code 101. Failures can come from the context-builder
 * thread, from backend start-up, or from a start-up thread that cannot get its stack. The last two
 * tests call `run_with` in process and check its return value: 101 when the window fails, 0 when
 * the main window is destroyed.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "app/context/build_context.h"
#include "app/context/fatal_error.h"
#include "app/src/lib/run.h"
#include "daziv_assets/embedded_asset_table.h"
#include "tests/support/temporary_folder.h"
#include "tests/unit/shell/fakes/fake_backend.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC marks an address-sanitized build with `__SANITIZE_ADDRESS__`, while Clang answers through
// `__has_feature`, so both are probed and 0 is left for any other compiler.
#define DAZIV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#define DAZIV_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
#define DAZIV_ADDRESS_SANITIZER 0
#endif

namespace app {
namespace {

using shell::testing::FakeBackend;

// The home path goes into the first base folder and the other three stay empty. Tests then
// overwrite single members such as `build_context`.
RunDependencies program_with(std::function<std::unique_ptr<shell::Backend>()> make_backend,
                             const shell::testing::TemporaryFolder& home) {
  return RunDependencies{
      .build_context =
          [](std::optional<shell::AppContext>& slot, shell::AssetTableDescriptor descriptor) {
            context_thread_body(slot, std::move(descriptor));
          },
      .asset_table = embedded_asset_table,
      .make_backend = std::move(make_backend),
      .settings = shell::ShellSettings{shell::BaseFolders{home.path().string(), {}, {}, {}}, 2},
  };
}

class RunWithDeathTest : public ::testing::Test {
 protected:
  // The threadsafe style makes the death-test child re-run the test binary up to this test instead
  // of forking the current process. That matters because `run_with` starts threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  shell::testing::TemporaryFolder m_home;
};

TEST_F(RunWithDeathTest, AFatalErrorWhileTheContextIsBuiltReportsItAndExitsWith101) {
  RunDependencies dependencies = program_with(std::make_unique<FakeBackend>, m_home);
  // The fatal error is raised inside the builder thread, so the report names that thread and this
  // file as its location.
  dependencies.build_context = [](std::optional<shell::AppContext>&, shell::AssetTableDescriptor) {
    raise_fatal("the version text does not parse");
  };
  // The second line after the message is appended by the reporting code to say which stage failed.
  EXPECT_EXIT(run_with(dependencies), ::testing::ExitedWithCode(101),
              "^fatal error in thread 'generated-context-builder-thread' at "
              "tests/unit/app/run_with_test\\.cpp:[0-9]+:[0-9]+:\n"
              "the version text does not parse\n"
              "the generated application context failed while it was being created\n$");
}

TEST_F(RunWithDeathTest, ABackendThatCannotConnectWritesTheMainThreadsFatalReportAndExitsWith101) {
  const auto no_display = [] {
    auto backend = std::make_unique<FakeBackend>();
    // A failing `init_result` stops the run before any window exists, so the report comes from the
    // main thread in `run_with.cpp`.
    backend->init_result =
        shell::Error{shell::ErrorKind::Platform, "cannot open a display: is DISPLAY set?"};
    return backend;
  };
  EXPECT_EXIT(run_with(program_with(no_display, m_home)), ::testing::ExitedWithCode(101),
              "^fatal error in thread 'main' at app/src/lib/run_with\\.cpp:[0-9]+:[0-9]+:\n"
              "error while running the application: cannot open a display: is DISPLAY set\\?\n$");
}

// Leaves the process less address space than the start-up thread's 8 MiB stack needs.
void leave_no_room_for_a_thread_stack() {
  // VmSize is the process's current virtual size in kB. The loop stops on that line, or at the end
  // of the file.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line) && !line.starts_with("VmSize:")) {
  }
  // Example: "VmSize:  100000 kB" gives 102,400,000 bytes in use, and the limit becomes that plus
  // 4,194,304.
  const rlim_t in_use = std::stoull(line.substr(line.find_first_of("0123456789"))) * 1024;
  const rlimit limit{in_use + 4 * 1024 * 1024, in_use + 4 * 1024 * 1024};
  // Soft and hard limits are equal, so nothing can raise the soft limit again.
  if (setrlimit(RLIMIT_AS, &limit) != 0) {
    std::perror("setrlimit");
    // Exit code 2 differs from the expected 101, so a failed setup fails the death test instead of
    // passing it.
    std::_Exit(2);
  }
}

TEST_F(RunWithDeathTest, AStartUpThreadThatCannotBeCreatedWritesTheMainThreadsFatalReport) {
#if DAZIV_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
  const RunDependencies dependencies = program_with(std::make_unique<FakeBackend>, m_home);
  // The limit is set inside the child, so the test runner itself keeps its full address space.
  EXPECT_EXIT(
      {
        leave_no_room_for_a_thread_stack();
        run_with(dependencies);
      },
      ::testing::ExitedWithCode(101),
      "^fatal error in thread 'main' at app/src/lib/run_with\\.cpp:[0-9]+:[0-9]+:\n"
      "unable to create thread with 8MiB stack: Resource temporarily unavailable "
      "\\(os error 11, kind would-block\\)\n$");
}

// A failed window is not a death test: `run_with` returns 101 to the caller instead of exiting.
TEST(RunWith, AWindowThatCannotBeCreatedEndsTheRunWith101) {
  shell::testing::TemporaryFolder home;
  const auto failing_window = [] {
    auto backend = std::make_unique<FakeBackend>();
    backend->create_window_failure =
        shell::Error{shell::ErrorKind::Platform, "the web view cannot be created"};
    return backend;
  };
  ::testing::internal::CaptureStderr();
  const int exit_code = run_with(program_with(failing_window, home));
  // A fatal error of the event loop, which runs on the main thread.
  static const std::regex report(
      "fatal error in thread 'main' at shell/core/app/shell\\.cpp:[0-9]+:[0-9]+:\n"
      "Failed to setup app: the web view cannot be created\n");
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(written, report)) << written;
  EXPECT_EQ(exit_code, 101);
}

TEST(RunWith, OpensTheMainWindowAndEndsWith0WhenItIsDestroyed) {
  shell::testing::TemporaryFolder home;
  std::optional<std::string> created_url;
  const auto closing_backend = [&created_url] {
    auto backend = std::make_unique<FakeBackend>();
    // Runs once the loop has started and the window exists.
    backend->post([raw = backend.get(), &created_url] {
      // The URL is recorded before the window is destroyed, because destroying it removes the
      // entry and ends the loop.
      created_url = raw->windows.at("main").start_url;
      raw->destroy_window("main");
    });
    return backend;
  };
  // With the only window gone, the loop ends normally and `run_with` returns 0.
  EXPECT_EQ(run_with(program_with(closing_backend, home)), 0);
  EXPECT_EQ(created_url, "shell://localhost/index.html");
}

}  // namespace
}  // namespace app
