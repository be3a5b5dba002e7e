#include "tools/asset_table/table_source.h"

#include <cstdio>
#include <sstream>
#include <string_view>

namespace asset_table {
namespace {

struct SplitName {
  std::string name_space;
  std::string function;
};

SplitName split_qualified(const std::string& qualified) {
  const std::size_t colons = qualified.rfind("::");
  if (colons == std::string::npos)
    return {"", qualified};
  return {qualified.substr(0, colons), qualified.substr(colons + 2)};
}

// A C++ string literal of any bytes: printable ASCII stays, everything else becomes a three-digit
// octal escape, which cannot run into the next character.
std::string string_literal(std::string_view bytes) {
  std::string literal = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      literal += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      literal += escape;
    }
  }
  return literal + "\"";
}

std::string hex64(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llxULL", static_cast<unsigned long long>(value));
  return text;
}

void write_byte_array(std::ostream& out, const std::string& name,
                      const std::vector<std::uint8_t>& bytes) {
  out << "constexpr std::uint8_t " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0)
      out << "\n   ";
    char byte[8];
    std::snprintf(byte, sizeof byte, " 0x%02x,", bytes[i]);
    out << byte;
  }
  out << "\n};\n\n";
}

constexpr std::string_view kBanner =
    "// Generated at build time from the front-end folder by asset_table_gen. Do not edit.\n";

}  // namespace

std::string generate_header(const GeneratedNames& names) {
  const SplitName name = split_qualified(names.qualified_function);
  std::ostringstream out;
  out << "#pragma once\n\n" << kBanner << '\n';
  out << "#include \"shell/core/assets/static_asset_table.h\"\n\n";
  if (!name.name_space.empty())
    out << "namespace " << name.name_space << " {\n\n";
  out << "// The embedded front end: every file's Brotli stream in a perfect-hash map, and the\n"
         "// script hash of main.js. All of it borrows constant data of the executable.\n";
  out << "shell::AssetTableDescriptor " << name.function << "();\n";
  if (!name.name_space.empty())
    out << "\n}  // namespace " << name.name_space << '\n';
  return out.str();
}

std::string generate_source(const GeneratedNames& names, const TableContents& contents) {
  const SplitName name = split_qualified(names.qualified_function);
  std::ostringstream out;
  out << kBanner << '\n';
  out << "#include \"" << names.header_include << "\"\n\n";
  out << "#include <cstdint>\n#include <span>\n#include <string_view>\n#include <utility>\n\n";
  out << "namespace {\n\n";

  const auto& slots = contents.files_layout.slot_order;
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    out << "// " << contents.files[slots[slot]].key << '\n';
    write_byte_array(out, "kStream" + std::to_string(slot), contents.files[slots[slot]].stream);
  }

  out << "constexpr shell::PerfectHashMap<std::span<const std::uint8_t>>::Entry kFiles[] = {\n";
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    const std::string& key = contents.files[slots[slot]].key;
    out << "    {std::string_view(" << string_literal(key) << ", " << key.size()
        << "), std::span<const std::uint8_t>(kStream" << slot << ")},\n";
  }
  out << "};\n\n";

  out << "constexpr std::pair<std::uint32_t, std::uint32_t> kFileDisplacements[] = {\n";
  for (const auto& [d1, d2] : contents.files_layout.displacements) {
    out << "    {" << d1 << "u, " << d2 << "u},\n";
  }
  out << "};\n\n";

  out << "constexpr shell::CspHash kSharedCspHashes[] = {\n";
  for (const std::string& hash : contents.shared_script_hashes) {
    out << "    {shell::CspHashKind::Script, " << string_literal(hash) << "},\n";
  }
  out << "};\n\n";
  out << "}  // namespace\n\n";

  if (!name.name_space.empty())
    out << "namespace " << name.name_space << " {\n\n";
  out << "shell::AssetTableDescriptor " << name.function << "() {\n";
  out << "  return shell::AssetTableDescriptor{\n";
  out << "      .files = {.key = " << hex64(contents.files_layout.key)
      << ", .displacements = kFileDisplacements, .entries = kFiles},\n";
  out << "      .shared_csp_hashes = kSharedCspHashes,\n";
  out << "      .page_csp_hashes = {.key = " << hex64(contents.page_hashes_key)
      << ", .displacements = {}, .entries = {}},\n";
  out << "  };\n}\n";
  if (!name.name_space.empty())
    out << "\n}  // namespace " << name.name_space << '\n';
  return out.str();
}

}  // namespace asset_table
