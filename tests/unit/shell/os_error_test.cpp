/*
 * Pins the text built from a system error number: the system's description followed by the number
 * in parentheses, with the debug form adding a kind word. EPERM and EACCES both map to
 * permission-denied, while a code without its own kind, such as EPROTO, gets other.
 */
#include "shell/core/text/os_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace shell {
namespace {

TEST(OsErrorText, NamesTheSystemsDescriptionAndTheCode) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
}

struct DebugCase {
  int code;
  const char* text;
};

class OsErrorDebugText : public ::testing::TestWithParam<DebugCase> {};

TEST_P(OsErrorDebugText, AddsTheKindOfTheCode) {
  EXPECT_EQ(os_error_debug_text(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OsErrorDebugText,
    ::testing::Values(
        DebugCase{EAGAIN, "Resource temporarily unavailable (os error 11, kind would-block)"},
        DebugCase{ENOENT, "No such file or directory (os error 2, kind not-found)"},
        DebugCase{EPERM, "Operation not permitted (os error 1, kind permission-denied)"},
        DebugCase{EACCES, "Permission denied (os error 13, kind permission-denied)"},
        DebugCase{EPROTO, "Protocol error (os error 71, kind other)"}));

}  // namespace
}  // namespace shell
