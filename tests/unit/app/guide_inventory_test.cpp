// HACKING.md's inventory of the program's command table ("grants N keys; services implement M of
// them", and the row of each service whose granted keys are not all implemented) against what
// the program's table grants and what the shell's services implement. The figures are written
// only in the guide; this test works out its own from the code and compares.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/context/build_context.h"
#include "app/src/lib/handle_command.h"
#include "daziv_assets/embedded_asset_table.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace app {
namespace {

constexpr std::string_view kServicePrefix = "plugin:";

// One service's granted keys, split into the commands a service implements and the rest.
struct ServiceKeys {
  std::set<std::string> implemented;
  std::set<std::string> not_implemented;
};

shell::AppContext program_context() {
  std::optional<shell::AppContext> slot;
  build_context(slot, embedded_asset_table());
  return std::move(*slot);
}

std::map<std::string, ServiceKeys> granted_keys_by_service() {
  shell::testing::ShellHarness harness(program_context, handle_command);
  const shell::AppContext context = program_context();
  std::map<std::string, ServiceKeys> services;
  for (const auto& [key, grants] : context.access_authority.resolved().allowed) {
    if (!key.starts_with(kServicePrefix) || grants.empty()) {
      continue;
    }
    const std::string rest = key.substr(kServicePrefix.size());
    const std::string service = rest.substr(0, rest.find('|'));
    const std::string command = rest.substr(rest.find('|') + 1);
    const shell::Service* found = harness.shell().services().find(service);
    const bool implemented = found != nullptr && found->find_command(command) != nullptr;
    (implemented ? services[service].implemented : services[service].not_implemented)
        .insert(command);
  }
  return services;
}

std::string guide_text() {
  std::ifstream in(std::string(DAZIV_SOURCE_ROOT) + "/HACKING.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> backticked(const std::string& text) {
  static const std::regex kName("`([^`]+)`");
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

TEST(GuideInventory, CountsTheKeysTheProgramGrantsAndTheServicesImplement) {
  const auto services = granted_keys_by_service();
  std::size_t granted = 0;
  std::size_t implemented = 0;
  for (const auto& [name, keys] : services) {
    granted += keys.implemented.size() + keys.not_implemented.size();
    implemented += keys.implemented.size();
  }
  // The sentence may be broken over lines anywhere.
  const std::string guide = std::regex_replace(guide_text(), std::regex("\\s+"), " ");
  std::smatch figures;
  ASSERT_TRUE(
      std::regex_search(guide, figures,
                        std::regex("The program's command table grants (\\d+) keys; "
                                   "services implement (\\d+) of them\\. The other (\\d+) ")))
      << "HACKING.md lost its sentence on the command table's keys";
  EXPECT_EQ(std::stoul(figures[1]), granted) << "keys the program's table grants";
  EXPECT_EQ(std::stoul(figures[2]), implemented) << "granted keys that services implement";
  EXPECT_EQ(std::stoul(figures[3]), granted - implemented) << "granted keys nothing implements";
}

// Each row of "| Service | Granted, not implemented |": "all N" (nothing of it implemented),
// "N: ..." or the names themselves; every name before "implemented are" is a granted key that no
// service implements, every name after it one that a service does. A service that implements all
// it is granted has no row and is named, with those keys, in the sentence "Every granted key of
// `a` (`x`, `y`) and `b` (`z`) is implemented;".
TEST(GuideInventory, NamesEachServicesGrantedKeysThatNothingImplements) {
  const auto services = granted_keys_by_service();
  const std::string guide = guide_text();
  const auto table_start = guide.find("| Service | Granted, not implemented |");
  ASSERT_NE(table_start, std::string::npos) << "HACKING.md lost its table of unimplemented keys";
  static const std::regex kRow("^\\| `([a-z_]+)`[^|]*\\| ([^|]+) \\|$");
  std::set<std::string> rows;
  std::istringstream lines(guide.substr(table_start));
  for (std::string line; std::getline(lines, line) && line.starts_with("|");) {
    std::smatch row;
    if (!std::regex_match(line, row, kRow)) {
      continue;  // the heading and its rule
    }
    const std::string service = row[1];
    const std::string cell = row[2];
    rows.insert(service);
    ASSERT_TRUE(services.contains(service)) << service << " has a row but no granted key";
    const ServiceKeys& keys = services.at(service);
    std::smatch count;
    std::size_t stated = 0;
    if (std::regex_search(cell, count, std::regex("^all (\\d+)"))) {
      stated = std::stoul(count[1]);
      EXPECT_TRUE(keys.implemented.empty()) << service << ": all, though some are implemented";
    } else if (std::regex_search(cell, count, std::regex("^(\\d+):"))) {
      stated = std::stoul(count[1]);
    } else {
      stated = backticked(cell).size();
    }
    EXPECT_EQ(stated, keys.not_implemented.size()) << service << "'s row";
    const auto split = cell.find("implemented are");
    for (const std::string& name : backticked(cell.substr(0, split))) {
      EXPECT_TRUE(keys.not_implemented.contains(name))
          << service << "'s row names " << name << ", which is not a granted, unimplemented key";
    }
    if (split != std::string::npos) {
      for (const std::string& name : backticked(cell.substr(split))) {
        EXPECT_TRUE(keys.implemented.contains(name))
            << service << "'s row calls " << name << " implemented";
      }
    }
  }
  std::smatch sentence;
  const std::string flat = std::regex_replace(guide, std::regex("\\s+"), " ");
  ASSERT_TRUE(
      std::regex_search(flat, sentence, std::regex("Every granted key of (.*?) is implemented;")))
      << "HACKING.md lost its sentence on wholly implemented services";
  std::map<std::string, std::set<std::string>> whole;
  static const std::regex kNamed("`([a-z_]+)` \\(([^)]*)\\)");
  const std::string named = sentence[1];
  for (std::sregex_iterator it(named.begin(), named.end(), kNamed), end; it != end; ++it) {
    whole[(*it)[1]] = backticked((*it)[2]);
  }
  for (const auto& [service, keys] : services) {
    EXPECT_EQ(rows.contains(service), !keys.not_implemented.empty()) << service << "'s row";
    if (keys.not_implemented.empty()) {
      EXPECT_EQ(whole[service], keys.implemented)
          << service << "'s keys in the sentence on wholly implemented services";
    } else {
      EXPECT_FALSE(whole.contains(service)) << service << " is not wholly implemented";
    }
  }
}

}  // namespace
}  // namespace app
