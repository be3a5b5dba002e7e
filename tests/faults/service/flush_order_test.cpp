// What a power cut at any moment of a save can leave depends on the order in which the save
// hands its work to the disk: the new content must be flushed before it takes the file's name,
// and the folder flushed after, or a cut can leave the name on an empty file; a file written in
// place is flushed after its last write and its cut. The save runs in a child under strace,
// which records the calls as the system sees them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// The new text begins with a mark that the traced writes show.
const std::string kNewText = "NEWTEXT of the chapter, longer than the old one\n";
const std::string kWriteMark = "\"NEWTEXT";

// One traced call: its name, the descriptor its first argument names (with strace's -y, the
// path that descriptor leads to) and the whole line.
struct Call {
  std::string name;
  std::optional<int> fd;
  std::string fd_path;
  std::string line;
  bool succeeded() const { return line.ends_with(" = 0"); }
};

Call parse(const std::string& line) {
  Call call;
  call.line = line;
  const auto open = line.find('(');
  call.name = line.substr(0, open);
  if (open == std::string::npos) {
    return call;
  }
  std::size_t at = open + 1;
  std::size_t digits = 0;
  while (at + digits < line.size() && std::isdigit(static_cast<unsigned char>(line[at + digits]))) {
    ++digits;
  }
  if (digits == 0) {
    return call;
  }
  call.fd = std::stoi(line.substr(at, digits));
  at += digits;
  if (line.compare(at, 1, "<") == 0) {
    call.fd_path = line.substr(at + 1, line.find('>', at) - at - 1);
  }
  return call;
}

// The calls of `save_once path text` that write, cut, flush, link or rename.
std::vector<Call> traced_save(const fs::path& path, const fs::path& trace) {
  // LeakSanitizer cannot stop the world of a process that is already traced.
  const std::string command =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" " DAZIV_STRACE " -qq -y -o '" +
      trace.string() +
      "' -e trace=write,pwrite64,ftruncate,fallocate,fsync,fdatasync,link,linkat,rename,renameat,"
      "renameat2 " DAZIV_SAVE_ONCE " '" +
      path.string() + "' '" + kNewText + "'";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command << "\n(strace needs to be allowed to trace its child)";
  std::vector<Call> calls;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    calls.push_back(parse(line));
  }
  EXPECT_FALSE(calls.empty()) << "nothing traced";
  return calls;
}

bool is_flush(const Call& call) {
  return call.name == "fsync" || call.name == "fdatasync";
}

bool gives_name(const Call& call, const std::string& name) {
  return (call.name.starts_with("rename") || call.name.starts_with("link")) && call.succeeded() &&
         call.line.find(", \"" + name + "\"") != std::string::npos;
}

std::string listing(const std::vector<Call>& calls) {
  std::string text;
  for (const Call& call : calls) {
    text += call.line + "\n";
  }
  return text;
}

enum class Way { Replaced, Created, InPlace };

struct OrderCase {
  std::string name;
  Way way;
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class FlushOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FlushOrder, OfASave) {
  TemporaryFolder home;
  TemporaryFolder traces;
  const fs::path folder = fs::canonical(home.path());
  const fs::path file = folder / "chapter.txt";
  if (GetParam().way != Way::Created) {
    write_file(file, "old text\n");
  }
  if (GetParam().way == Way::InPlace) {
    fs::create_hard_link(file, folder / "second-name.txt");
  }
  const std::vector<Call> calls = traced_save(file, traces.path() / "save.trace");
  ASSERT_EQ(read_file(file), kNewText);

  // The descriptor the new content went to, and where its last write or cut is.
  std::optional<int> content;
  std::size_t last_change = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name.starts_with("write") || calls[i].name.starts_with("pwrite")) {
      if (calls[i].line.find(kWriteMark) != std::string::npos) {
        content = calls[i].fd;
        last_change = i;
      }
    } else if (content && calls[i].fd == content &&
               (calls[i].name == "ftruncate" || calls[i].name == "fallocate")) {
      last_change = i;
    }
  }
  ASSERT_TRUE(content) << "no write of the new text in\n" << listing(calls);
  std::optional<std::size_t> content_flush;
  for (std::size_t i = last_change + 1; i < calls.size() && !content_flush; ++i) {
    if (is_flush(calls[i]) && calls[i].fd == content) {
      content_flush = i;
    }
  }
  ASSERT_TRUE(content_flush) << "the new content is not flushed after its last change:\n"
                             << listing(calls);

  std::optional<std::size_t> naming;
  for (std::size_t i = 0; i < calls.size() && !naming; ++i) {
    if (gives_name(calls[i], "chapter.txt")) {
      naming = i;
    }
  }
  if (GetParam().way == Way::InPlace) {
    EXPECT_FALSE(naming) << listing(calls);
    return;
  }
  ASSERT_TRUE(naming) << "nothing took the file's name:\n" << listing(calls);
  EXPECT_LT(*content_flush, *naming) << "named before its content was flushed:\n" << listing(calls);
  bool folder_flushed = false;
  for (std::size_t i = *naming + 1; i < calls.size(); ++i) {
    folder_flushed = folder_flushed || (is_flush(calls[i]) && calls[i].fd_path == folder.string());
  }
  EXPECT_TRUE(folder_flushed) << "the folder is not flushed after the name was taken:\n"
                              << listing(calls);
}

INSTANTIATE_TEST_SUITE_P(Saves, FlushOrder,
                         ::testing::Values(OrderCase{"AnExistingFileReplaced", Way::Replaced},
                                           OrderCase{"ANewFile", Way::Created},
                                           OrderCase{"AFileWithTwoNamesWrittenInPlace",
                                                     Way::InPlace}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace shell::testing
