// The disk's own time for what a page call does with a manuscript: the whole file read into
// memory, and the same bytes written back, plainly and durably (to a new file, flushed, renamed
// over the old one), each repeated. Prints one JSON object with every repetition in ms.
//
//   raw_file_io FILE REPETITIONS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since `from` on the steady clock, so a change of the wall clock cannot bend a
// sample.
double ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Prints `what` followed by the text for the current errno, then ends the run with status 1;
// callers pass the path they were working on.
[[noreturn]] void fail(const std::string& what) {
  std::perror(("raw_file_io: " + what).c_str());
  std::exit(1);
}

std::vector<std::uint8_t> read_whole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail("open " + path);
  }
  struct stat info {};
  ::fstat(fd, &info);
  // The buffer is sized once from st_size, and the loop reads until exactly that many bytes have
  // arrived.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    // A return of 0 (the file ended before the expected size) fails just as -1 does, so a short
    // buffer is never returned.
    if (n <= 0) {
      fail("read " + path);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return bytes;
}

// Loops because write may take fewer bytes than asked; each partial write moves `done` on until
// all bytes are out. An empty vector writes nothing.
void write_whole(int fd, const std::vector<std::uint8_t>& bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      fail("write " + path);
    }
    done += static_cast<std::size_t>(n);
  }
}

// Truncates and rewrites the file in place with no fsync, so the time leaves out waiting for the
// disk.
void write_plain(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail("open " + path);
  }
  write_whole(fd, bytes, path);
  ::close(fd);
}

void write_durable(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".raw-saving";
  // O_EXCL makes this open fail, ending the run, if a ".raw-saving" file is already there.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail("open " + temporary);
  }
  write_whole(fd, bytes, temporary);
  // The data reaches the disk before the rename points the name at it; the folder is flushed after
  // the rename so the new name lasts too.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    fail("flush " + temporary);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    fail("rename " + temporary);
  }
  const auto slash = path.rfind('/');
  // For "notes/a.txt" the folder is "notes"; for "a.txt" it is ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened only skips its flush.
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
}

// For {1.5, 2} this gives "[1.500,2.000]"; an empty list gives "[]".
std::string json_list(const std::vector<double>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", values[i]);
    text += number;
  }
  return text + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: raw_file_io FILE REPETITIONS\n");
    return 2;
  }
  const std::string path = argv[1];
  // atoi gives 0 for text that is not a number; then the loop never runs, every list is empty and
  // bytes is 0.
  const int repetitions = std::atoi(argv[2]);
  std::vector<double> reads, plain_writes, durable_writes;
  std::size_t size = 0;
  // Each round reads, writes plainly, then writes durably, so every read after the first comes
  // right after a rename over the file.
  for (int i = 0; i < repetitions; ++i) {
    auto start = Clock::now();
    const auto bytes = read_whole(path);
    reads.push_back(ms(start));
    size = bytes.size();

    start = Clock::now();
    write_plain(path, bytes);
    plain_writes.push_back(ms(start));

    start = Clock::now();
    write_durable(path, bytes);
    durable_writes.push_back(ms(start));
  }
  std::printf("{\"bytes\":%zu,\"read_ms\":%s,\"write_plain_ms\":%s,\"write_durable_ms\":%s}\n",
              size, json_list(reads).c_str(), json_list(plain_writes).c_str(),
              json_list(durable_writes).c_str());
  return 0;
}
