// Started with no display at all, the backend says what is missing instead of aborting, and the
// program ends with the main thread's fatal report and exit code 101.
#include <glib.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "shell/core/platform/backend.h"

namespace {

// Without DISPLAY or WAYLAND_DISPLAY, init fails with an error and the test process keeps running.
TEST(WithoutADisplay, InitNamesTheCause) {
  auto backend = shell::make_platform_backend();
  const auto started = backend->init();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message,
            "cannot open a display: is DISPLAY set and an X or Wayland session running?");
}

// exit_code stays -1 unless the program ended by exiting, for example when a signal ends it.
struct ProgramEnd {
  int exit_code = -1;
  std::string standard_error;
};

// Runs the program with this test's environment (no DISPLAY, no WAYLAND_DISPLAY) and `extra`.
ProgramEnd run_program(const std::vector<std::string>& extra) {
  gchar** environment = g_get_environ();
  // Each "NAME=value" entry replaces any inherited setting of that name.
  for (const std::string& setting : extra) {
    const auto equals = setting.find('=');
    environment = g_environ_setenv(environment, setting.substr(0, equals).c_str(),
                                   setting.substr(equals + 1).c_str(), TRUE);
  }
  char* argv[] = {const_cast<char*>(DAZIV_PROGRAM), nullptr};
  g_autofree char* error_text = nullptr;
  int status = 0;
  GError* error = nullptr;
  // Standard output is discarded, standard error is collected whole into error_text, and status is
  // the raw wait status read below.
  const gboolean spawned = g_spawn_sync(nullptr, argv, environment, G_SPAWN_STDOUT_TO_DEV_NULL,
                                        nullptr, nullptr, nullptr, &error_text, &status, &error);
  // The environment copy is freed whether or not the spawn worked.
  g_strfreev(environment);
  if (!spawned) {
    ADD_FAILURE() << "cannot start " << DAZIV_PROGRAM << ": " << error->message;
    g_error_free(error);
    // The default ProgramEnd has exit code -1, so the 101 check fails as well.
    return {};
  }
  ProgramEnd end;
  end.standard_error = error_text != nullptr ? error_text : "";
  if (WIFEXITED(status)) {
    end.exit_code = WEXITSTATUS(status);
  }
  return end;
}

class TheProgramWithoutADisplay : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(TheProgramWithoutADisplay, WritesTheMainThreadsFatalReportAndExitsWith101) {
  const ProgramEnd end = run_program(GetParam());
  EXPECT_EQ(end.exit_code, 101);
  // Line and column vary, so they match any digits. regex_match needs the whole of standard error
  // to be exactly these two lines.
  static const std::regex report(
      "fatal error in thread 'main' at app/src/lib/run_with\\.cpp:[0-9]+:[0-9]+:\n"
      "error while running the application: cannot open a display: is DISPLAY set and an X or "
      "Wayland session running\\?\n");
  EXPECT_TRUE(std::regex_match(end.standard_error, report)) << end.standard_error;
}

// The empty list runs with the inherited environment unchanged.
INSTANTIATE_TEST_SUITE_P(Displays, TheProgramWithoutADisplay,
                         ::testing::Values(std::vector<std::string>{},
                                           // No server answers on this display.
                                           std::vector<std::string>{"DISPLAY=:4093"}),
                         [](const auto& info) {
                           return info.param.empty() ? std::string("NoneNamed")
                                                     : std::string("OneThatDoesNotExist");
                         });

}  // namespace
