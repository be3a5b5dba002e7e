/*
 * Exercises Builder and the shell it builds, using FakeBackend and a minimal context with one
 * default window and empty access. The tests cover how registered services are named, ordered and
 * set up, and which names are reserved. They also cover how setup and backend failures end the
 * build, the invoke key each builder draws, and the order of scripts injected into a window. build
 * consumes the builder as an rvalue.
 */
#include "shell/core/app/builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/core/assets/static_asset_table.h"
#include "shell/core/page_scripts/page_api_scripts.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

// A service that notes when its setup step runs.
class NamedService final : public Service {
 public:
  // setups is held by reference, so the vector must outlive the service. Each initialize appends
  // the tag, recording the order in which services were set up.
  NamedService(std::string name, std::string tag, std::vector<std::string>& setups)
      : Service(std::move(name)), m_tag(std::move(tag)), m_setups(setups) {}

 private:
  Result<void> initialize() override {
    m_setups.push_back(m_tag);
    return {};
  }
  std::string m_tag;
  std::vector<std::string>& m_setups;
};

// A service whose command table names one command twice.
class TwiceNamingService final : public Service {
 public:
  // "read" appears twice with different run modes. The build rejects this when the service is set
  // up, not when it is registered.
  TwiceNamingService() : Service("notes") {
    define_commands({{"read", RunOn::MainThread, [](CommandRequest&) {}},
                     {"write", RunOn::WorkerPool, [](CommandRequest&) {}},
                     {"read", RunOn::WorkerPool, [](CommandRequest&) {}}});
  }
};

// Holds one default WindowSpec, an empty manifest map, empty resolved access and an empty asset
// table, so a build depends only on the registered services and the backend.
AppContext minimal_context() {
  AppConfiguration configuration;
  configuration.windows.push_back(WindowSpec{});
  return AppContext{std::move(configuration),
                    PackageDescriptor{},
                    std::nullopt,
                    std::nullopt,
                    AccessAuthority(ManifestMap{}, ResolvedAccess{}),
                    make_asset_table(AssetTableDescriptor{}),
                    page_api_scripts()};
}

// Registering "fs" a second time drops the first and moves it after "dialog", so fs#1 is never set
// up. In the built shell, registered services follow the shell's own services in a fixed order.
TEST(Builder, ALaterRegistrationOfANameReplacesTheEarlierAndTakesTheLastPlace) {
  std::vector<std::string> setups;
  auto builder = Builder::create().value();
  ASSERT_TRUE(builder.register_service(std::make_unique<NamedService>("fs", "fs#1", setups)));
  ASSERT_TRUE(builder.register_service(std::make_unique<NamedService>("dialog", "dialog", setups)));
  ASSERT_TRUE(builder.register_service(std::make_unique<NamedService>("fs", "fs#2", setups)));
  EXPECT_EQ(builder.service_names(), (std::vector<std::string_view>{"dialog", "fs"}));

  TemporaryFolder home;
  // Only the home base folder is set, to a temporary folder; the other three are left empty.
  builder.set_settings(ShellSettings{BaseFolders{home.path().string(), {}, {}, {}}, 1});
  auto shell = std::move(builder).build(minimal_context(), std::make_unique<FakeBackend>());
  ASSERT_TRUE(shell) << shell.error().message;
  EXPECT_EQ(shell.value()->services().names(),
            (std::vector<std::string_view>{"path", "event", "window", "webview", "app", "resources",
                                           "image", "menu", "__shell_channel__", "dialog", "fs"}));
  // Only the latest "fs" is set up, after "dialog".
  EXPECT_EQ(setups, (std::vector<std::string>{"dialog", "fs#2"}));
}

// Reserved names are refused at registration, before any build.
TEST(Builder, TheShellsOwnServiceNamesAreReserved) {
  std::vector<std::string> setups;
  auto builder = Builder::create().value();
  auto refused = builder.register_service(std::make_unique<NamedService>("event", "e", setups));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "the service name event is reserved for the shell");
}

// The service's own error is wrapped with the service name and reported as a Setting error.
TEST(Builder, AServiceThatNamesACommandTwiceFailsTheBuild) {
  auto builder = Builder::create().value();
  ASSERT_TRUE(builder.register_service(std::make_unique<TwiceNamingService>()));
  TemporaryFolder home;
  builder.set_settings(ShellSettings{BaseFolders{home.path().string(), {}, {}, {}}, 1});
  auto shell = std::move(builder).build(minimal_context(), std::make_unique<FakeBackend>());
  ASSERT_FALSE(shell);
  EXPECT_EQ(shell.error().message,
            "the service notes could not be set up: the service notes defines the command read "
            "twice");
  EXPECT_EQ(shell.error().kind, ErrorKind::Setting);
}

// Each builder draws a new 20-character key, so two builders get different keys.
TEST(Builder, EachRunDrawsItsOwnInvokeKey) {
  const auto first = Builder::create().value().invoke_key();
  const auto second = Builder::create().value().invoke_key();
  EXPECT_EQ(first.size(), 20u);
  EXPECT_NE(first, second);
}

// The build fails when the backend cannot initialize, and the backend's error message comes back
// unchanged. No settings are needed to reach this failure.
TEST(Builder, ABackendThatCannotConnectFailsTheBuild) {
  auto backend = std::make_unique<FakeBackend>();
  backend->init_result = Error{ErrorKind::Platform, "cannot open a display"};
  auto shell = Builder::create().value().build(minimal_context(), std::move(backend));
  ASSERT_FALSE(shell);
  EXPECT_EQ(shell.error().message, "cannot open a display");
}

// ShellHarness builds a shell whose main window starts at the local index page. Its scripts come
// as 1 bridge script, then the 4 page API scripts in their own order, then 3 service scripts. The
// bridge script is found by its __SHELL_INTERNALS__ name.
TEST(ShellSetUp, TheWindowGetsTheBridgeThenThePageApiThenTheServicesScripts) {
  ShellHarness harness;
  const auto& window = harness.backend().windows.at("main");
  EXPECT_EQ(window.start_url, "shell://localhost/index.html");
  EXPECT_EQ(window.webview_label, "main");
  const auto& scripts = window.init_scripts;
  ASSERT_EQ(scripts.size(), 1u + 4u + 3u);
  EXPECT_NE(scripts[0].find("__SHELL_INTERNALS__"), std::string::npos);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(scripts[1 + i], page_api_scripts()[i]);
  }
  // The core services' scripts (the event service's report of unsaved work), then the program's.
  EXPECT_NE(scripts[5].find("shell://unsaved-work"), std::string::npos);
  // The last two scripts are told apart by content: one refers to window.alert, the other to a
  // "click" event name.
  EXPECT_NE(scripts[6].find("window.alert"), std::string::npos);
  EXPECT_NE(scripts[7].find("\"click\""), std::string::npos);
}

// Window creation fails inside run, not build, so the build succeeds. The error then surfaces from
// the event loop as a stderr report and exit code 101.
TEST(ShellSetUp, AWindowThatCannotBeCreatedEndsTheLoopWith101) {
  std::vector<std::string> setups;
  auto builder = Builder::create().value();
  TemporaryFolder home;
  builder.set_settings(ShellSettings{BaseFolders{home.path().string(), {}, {}, {}}, 1});
  auto backend = std::make_unique<FakeBackend>();
  backend->create_window_failure = Error{ErrorKind::Platform, "no web view"};
  auto shell = std::move(builder).build(minimal_context(), std::move(backend)).value();
  ::testing::internal::CaptureStderr();
  // stderr is captured before run starts, so the fatal report lands in the buffer that the regex
  // checks.
  const int exit_code = shell->run();
  // A fatal error of the event loop, which runs on the main thread.
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::MatchesRegex("fatal error in thread 'main' at "
                                      "shell/core/app/shell\\.cpp:[0-9]+:[0-9]+:\n"
                                      "Failed to setup app: no web view\n"));
  EXPECT_EQ(exit_code, 101);
}

}  // namespace
}  // namespace shell::testing
