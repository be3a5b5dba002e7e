/*
 * Pins the rules of `content_type_for`, which takes a path and the file's bytes, and of
 * `sniff_content_type`, which looks at bytes alone. The cases are grouped in decision order: the
 * ".svg" extension first, then content signatures, then the extension table, then the defaults for
 * unknown or missing extensions. The last test checks every HTML signature in both letter cases
 * with each accepted terminator.
 */
#include "shell/core/assets/content_type.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shell/core/text/ascii.h"
#include "tests/unit/assets/file_bytes.h"

namespace {

using asset_tests::bytes_of;

// One input pair, the path and the content, with the type it must produce. `name` labels the
// generated test.
struct TypeCase {
  const char* name;
  std::string path;
  std::string content;
  std::string expected;
  friend void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }
};

class ContentType : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, IsChosenFromPathAndContent) {
  EXPECT_EQ(shell::content_type_for(GetParam().path, bytes_of(GetParam().content)),
            GetParam().expected);
}

// An extension outside the table gives text/html, while a path with no dot gives
// application/octet-stream. Only the text after the last dot counts, even inside a folder name,
// and its case matters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentType,
    testing::Values(
        // ".svg" decides before the content is looked at.
        TypeCase{"svg_path_with_html_content", "missing.svg", "<!DOCTYPE html>", "image/svg+xml"},
        TypeCase{"svg_image", "assets/a.svg", "<svg xmlns='x'/>", "image/svg+xml"},
        // A page found by the fallback is typed by its content, whatever the extension.
        TypeCase{"html_content_under_css_path", "STYLES.CSS", "<!DOCTYPE html>\r\n<html>",
                 "text/html"},
        TypeCase{"html_content_under_js_path", "missing.js", "<html lang='ja'>", "text/html"},
        TypeCase{"lower_case_doctype", "a.txt", "<!doctype html>", "text/html"},
        TypeCase{"leading_whitespace", "a.txt", "\t\n\f\r <p>x", "text/html"},
        TypeCase{"comment", "a.txt", "<!-- note -->", "text/html"},
        TypeCase{"other_leading_byte", "a.txt", "x<html>", "text/plain"},
        TypeCase{"h2_is_no_signature", "a.txt", "<h2>", "text/plain"},
        TypeCase{"signature_without_terminator", "a.txt", "<html", "text/plain"},
        TypeCase{"signature_then_letter", "a.txt", "<bodyx>", "text/plain"},
        TypeCase{"png", "a.txt", "\x89PNG\r\n\x1A\n....", "image/png"},
        TypeCase{"gif", "a.css", "GIF89a....", "image/gif"},
        TypeCase{"jpeg", "a.css", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        TypeCase{"pdf", "a.js", "%PDF-1.7", "application/pdf"},
        TypeCase{"zip", "a.js", "PK\x03\x04....", "application/zip"},
        TypeCase{"woff2", "a.bin", "wOF2....", "font/woff2"},
        // Plain content: the extension decides.
        TypeCase{"css", "styles.css", "body { margin: 0 }", "text/css"},
        TypeCase{"less", "a.less", "plain", "text/css"},
        TypeCase{"sass", "a.sass", "plain", "text/css"},
        TypeCase{"styl", "a.styl", "plain", "text/css"},
        TypeCase{"csv", "a.csv", "plain", "text/csv"},
        TypeCase{"html_extension", "a.html", "plain", "text/html"},
        TypeCase{"ico", "a.ico", "plain", "image/vnd.microsoft.icon"},
        TypeCase{"js", "main.js", "const a = '<html>';", "text/javascript"},
        TypeCase{"mjs", "a.mjs", "plain", "text/javascript"},
        TypeCase{"json", "a.json", "{}", "application/json"},
        TypeCase{"jsonld", "a.jsonld", "{}", "application/ld+json"},
        TypeCase{"mp4", "a.mp4", "plain", "video/mp4"},
        TypeCase{"bin", "a.bin", "plain", "application/octet-stream"},
        TypeCase{"rtf", "a.rtf", "plain", "application/rtf"},
        TypeCase{"txt", "a.txt", "plain", "text/plain"},
        TypeCase{"empty_txt", "empty.txt", "", "text/plain"},
        TypeCase{"unknown_extension", "notes.md", "plain", "text/html"},
        TypeCase{"extension_is_case_sensitive", "MAIN.JS", "plain", "text/html"},
        TypeCase{"last_dot_decides", "archive.tar.gz", "plain", "text/html"},
        TypeCase{"dot_in_folder_name", "dir.d/file", "plain", "text/html"},
        TypeCase{"no_dot", "notes/readme", "plain", "application/octet-stream"}),
    [](const auto& info) { return info.param.name; });

// Every HTML signature, in any letter case, followed by a blank or ">", marks a page.
TEST(HtmlSniffing, RecognisesEverySignature) {
  const char* signatures[] = {"<!DOCTYPE HTML",
                              "<HTML",
                              "<HEAD",
                              "<SCRIPT",
                              "<IFRAME",
                              "<H1",
                              "<DIV",
                              "<FONT",
                              "<TABLE",
                              "<A",
                              "<STYLE",
                              "<TITLE",
                              "<B",
                              "<BODY",
                              "<BR",
                              "<P",
                              "<!--"};
  // Each signature is tried as written and in lower case, so matching ignores ASCII case.
  for (const std::string signature : signatures) {
    const std::string lower = shell::ascii_lower(signature);
    for (const std::string& written : {signature, lower}) {
      for (const char* terminator : {" ", ">"}) {
        EXPECT_EQ(shell::sniff_content_type(bytes_of(written + terminator)), "text/html")
            << written << terminator;
      }
      // Any other byte after a signature, here "-", means no match, and sniffing gives no type at
      // all.
      EXPECT_EQ(shell::sniff_content_type(bytes_of(written + "-")), std::nullopt) << written;
    }
  }
}

}  // namespace
