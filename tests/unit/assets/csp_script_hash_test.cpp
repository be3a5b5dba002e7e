/*
 * Checks that `csp_script_hash` yields a quoted "sha256-" source for a script, and that CR LF
 * pairs are normalised to LF before hashing.
 */
#include "tools/asset_table/csp_script_hash.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct HashCase {
  const char* name;
  std::string script;
  std::string expected;
  friend void PrintTo(const HashCase& c, std::ostream* out) { *out << c.name; }
};

class CspScriptHash : public testing::TestWithParam<HashCase> {};

TEST_P(CspScriptHash, IsTheQuotedBase64OfTheDigest) {
  const std::string hash = asset_table::csp_script_hash(GetParam().script);
  EXPECT_EQ(hash, GetParam().expected);
  // 53 is 2 quotes, 7 for "sha256-", and 44 Base64 characters for a 32-byte digest.
  EXPECT_EQ(hash.size(), 53u);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, CspScriptHash,
    testing::Values(
        HashCase{"empty", "", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
        HashCase{"abc", "abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
        HashCase{"lf", "a\nb", "'sha256-fhj3NzEbLcOy8mndeDlrA1HxT7Zu+oefdoyyMYGIPHg='"},
        // CR LF counts as LF; a lone CR stays.
        HashCase{"crlf_as_lf", "a\r\nb", "'sha256-fhj3NzEbLcOy8mndeDlrA1HxT7Zu+oefdoyyMYGIPHg='"},
        HashCase{"lone_cr", "a\rb", "'sha256-r5CBZy3V7zJHowwttbDa/Mm8+YGiau+zxV0hDUP8wU4='"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
