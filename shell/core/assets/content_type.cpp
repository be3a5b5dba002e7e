/*
 * Picks the content type of a served file in three steps. A name ending in ".svg" wins outright.
 * Otherwise the bytes are sniffed, first for an HTML opening tag and then for a binary magic
 * number, and only then does the path's extension decide.
 */
#include "shell/core/assets/content_type.h"

#include <array>
#include <utility>

namespace shell {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The HTML signatures of the MIME-sniffing standard, in its order. Each must be followed by a
// blank or ">".
constexpr std::array<std::string_view, 17> kHtmlSignatures = {
    "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
    "<TABLE",         "<A",    "<STYLE", "<TITLE",  "<B",      "<BODY", "<BR",  "<P",
    "<!--",
};

struct MagicNumber {
  std::string_view prefix;
  std::string_view content_type;
};

// The last two prefixes begin with a NUL byte, so they are built with an explicit length; a plain
// literal would give an empty view that matches every input.
constexpr std::array<MagicNumber, 11> kMagicNumbers = {{
    {"\x89PNG\r\n\x1A\n", "image/png"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"\xFF\xD8\xFF", "image/jpeg"},
    {"%PDF-", "application/pdf"},
    {"PK\x03\x04", "application/zip"},
    {"wOFF", "font/woff"},
    {"wOF2", "font/woff2"},
    {"\x1F\x8B\x08", "application/gzip"},
    {std::string_view("\0asm", 4), "application/wasm"},
    {std::string_view("\0\0\1\0", 4), "image/vnd.microsoft.icon"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kExtensionTypes = {{
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

std::string_view as_text(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_sniff_whitespace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool starts_with_html_signature(std::string_view text) {
  while (!text.empty() && is_sniff_whitespace(text.front()))
    text.remove_prefix(1);
  for (std::string_view signature : kHtmlSignatures) {
    // The text must be longer than the signature because the byte after it is read as the
    // terminator. For example, "  <html>" loses its blanks, matches "<HTML" case-insensitively and
    // ends at ">", while "<abbr>" fails after "<A".
    if (text.size() <= signature.size())
      continue;
    bool same = true;
    for (std::size_t i = 0; i < signature.size() && same; ++i) {
      same = ascii_upper(text[i]) == signature[i];
    }
    const char terminator = text[signature.size()];
    if (same && (terminator == ' ' || terminator == '>'))
      return true;
  }
  return false;
}

std::string_view type_for_extension(std::string_view path) {
  // The extension is whatever follows the last dot anywhere in the path, and it is compared
  // case-sensitively. So "app.js" gives text/javascript, "APP.JS" falls to text/html, and a path
  // with no dot gives application/octet-stream.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos)
    return "application/octet-stream";
  const std::string_view extension = path.substr(dot + 1);
  for (const auto& [known, type] : kExtensionTypes) {
    if (known == extension)
      return type;
  }
  return "text/html";  // an extension outside the table
}

}  // namespace

std::optional<std::string_view> sniff_content_type(Bytes content) {
  const std::string_view text = as_text(content);
  if (starts_with_html_signature(text))
    return "text/html";
  for (const auto& magic : kMagicNumbers) {
    if (text.starts_with(magic.prefix))
      return magic.content_type;
  }
  return std::nullopt;
}

std::string_view content_type_for(std::string_view path, Bytes content) {
  // The name is checked before sniffing, since an SVG that starts with "<!-- " would otherwise
  // sniff as HTML.
  if (path.ends_with(".svg"))
    return "image/svg+xml";
  // Sniffed bytes outrank the extension, so a ".txt" file that starts with "%PDF-" is served as
  // application/pdf.
  if (const auto sniffed = sniff_content_type(content))
    return *sniffed;
  return type_for_extension(path);
}

}  // namespace shell
