// Starts a program on the current X display and watches it from the outside: the time from exec
// to its window's first pixels on the screen, to the first frame showing the page's own colour
// (the page's first paint), and to a line of its output that marks the end of its start-up; then
// the peak memory of the program and of every process it started, read just before it is ended.
//
//   startup_probe --colour RRGGBB [--region X,Y,W,H] [--min-pixels N] --until TEXT
//                 [--preload LIB] [--timeout-ms T] -- PROGRAM [ARGS...]
//
// Only the region is read from the screen, so that watching costs the X server little. The
// screen must start out black (Xvfb -br). One JSON object is printed on standard output.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
  unsigned colour = 0;
  int x = 0, y = 460, width = 256, height = 256;
  long min_pixels = 16'000;
  std::string until;
  std::string preload;
  long timeout_ms = 20'000;
  std::vector<char*> program;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "startup_probe: %s\nusage: startup_probe --colour RRGGBB [--region X,Y,W,H] "
               "[--min-pixels N] --until TEXT [--preload LIB] [--timeout-ms T] -- PROGRAM "
               "[ARGS...]\n",
               why);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) {
      usage("an option lacks its value");
    }
    const char* value = argv[++i];
    if (name == "--colour") {
      options.colour = static_cast<unsigned>(std::strtoul(value, nullptr, 16));
    } else if (name == "--region") {
      if (std::sscanf(value, "%d,%d,%d,%d", &options.x, &options.y, &options.width,
                      &options.height) != 4) {
        usage("--region is X,Y,W,H");
      }
    } else if (name == "--min-pixels") {
      options.min_pixels = std::strtol(value, nullptr, 10);
    } else if (name == "--until") {
      options.until = value;
    } else if (name == "--preload") {
      options.preload = value;
    } else if (name == "--timeout-ms") {
      options.timeout_ms = std::strtol(value, nullptr, 10);
    } else {
      usage("unknown option");
    }
  }
  for (; i < argc; ++i) {
    options.program.push_back(argv[i]);
  }
  if (options.program.empty() || options.until.empty()) {
    usage("a program and --until are needed");
  }
  options.program.push_back(nullptr);
  return options;
}

long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct ScreenCount {
  long lit = 0;     // pixels that are not the black of the empty screen
  long colour = 0;  // pixels of the page's colour (each channel within 2)
};

ScreenCount count_screen(Display* display, const Options& options) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), options.x, options.y,
                            static_cast<unsigned>(options.width),
                            static_cast<unsigned>(options.height), AllPlanes, ZPixmap);
  ScreenCount count;
  if (image == nullptr) {
    return count;
  }
  const unsigned colour = options.colour;
  const int want_r = (colour >> 16) & 0xff, want_g = (colour >> 8) & 0xff, want_b = colour & 0xff;
  for (int y = 0; y < image->height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      const std::uint32_t pixel = row[x] & 0xffffff;
      if (pixel == 0) {
        continue;
      }
      ++count.lit;
      const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
      if (std::abs(r - want_r) <= 2 && std::abs(g - want_g) <= 2 && std::abs(b - want_b) <= 2) {
        ++count.colour;
      }
    }
  }
  XDestroyImage(image);
  return count;
}

std::map<int, std::vector<int>> children_by_parent() {
  std::map<int, std::vector<int>> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) {
    return children;
  }
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) {
      continue;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
      continue;
    }
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    children[parent].push_back(pid);
  }
  closedir(proc);
  return children;
}

std::vector<int> process_tree(int root) {
  const auto children = children_by_parent();
  std::vector<int> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (auto found = children.find(tree[i]); found != children.end()) {
      tree.insert(tree.end(), found->second.begin(), found->second.end());
    }
  }
  return tree;
}

struct Memory {
  std::string name;
  long peak_kb = 0;
};

std::optional<Memory> memory_of(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  if (!status) {
    return std::nullopt;
  }
  Memory memory;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Name:", 0) == 0) {
      memory.name = line.substr(line.find_first_not_of(" \t", 5));
    } else if (line.rfind("VmHWM:", 0) == 0) {
      memory.peak_kb = std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return memory;
}

double ms_since(long long start, long long at) {
  return at < 0 ? -1.0 : static_cast<double>(at - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_probe: cannot open the X display\n");
    return 1;
  }
  if (count_screen(display, options).lit != 0) {
    std::fprintf(stderr, "startup_probe: the screen is not empty (start Xvfb with -br)\n");
    return 1;
  }

  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    std::perror("startup_probe: pipe");
    return 1;
  }
  const long long start = monotonic_ns();
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    if (!options.preload.empty()) {
      setenv("LD_PRELOAD", options.preload.c_str(), 1);
    }
    execv(options.program[0], options.program.data());
    std::perror("startup_probe: exec");
    _exit(127);
  }
  close(output[1]);
  fcntl(output[0], F_SETFL, O_NONBLOCK);

  long long shown = -1, painted = -1, ended = -1, timed_out = 0;
  long grabs = 0;
  long long grab_ns = 0;
  std::string pending, log;
  const long long deadline = start + options.timeout_ms * 1'000'000LL;
  while (painted < 0 || ended < 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    const long long read_at = monotonic_ns();
    for (std::size_t newline; (newline = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      log += line + "\n";
      if (ended < 0 && line.find(options.until) != std::string::npos) {
        // The program stamps its own lines; a line without a stamp counts when it was read.
        long long stamp = 0;
        char word[64];
        if (std::sscanf(line.c_str(), "%63s %lld", word, &stamp) == 2 && stamp > start) {
          ended = stamp;
        } else {
          ended = read_at;
        }
      }
    }
    if (painted < 0) {
      const long long before = monotonic_ns();
      const ScreenCount count = count_screen(display, options);
      const long long after = monotonic_ns();
      ++grabs;
      grab_ns += after - before;
      if (shown < 0 && count.lit > 0) {
        shown = after;
      }
      if (count.colour >= options.min_pixels) {
        painted = after;
      }
      usleep(1000);  // leaves the X server room to draw between looks
    } else {
      pollfd wait{output[0], POLLIN, 0};
      poll(&wait, 1, 5);
    }
    if (monotonic_ns() > deadline) {
      timed_out = 1;
      break;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "startup_probe: the program ended early\n%s", log.c_str());
      return 1;
    }
  }

  std::string memory = "[";
  for (const int pid : process_tree(child)) {
    if (auto found = memory_of(pid)) {
      memory += (memory.size() > 1 ? "," : "") + std::string("{\"name\":\"") + found->name +
                "\",\"peak_kb\":" + std::to_string(found->peak_kb) + "}";
    }
  }
  memory += "]";

  const std::vector<int> tree = process_tree(child);
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  // The web processes end with the program; any still running after a moment are ended here.
  for (int tries = 0; tries < 50; ++tries) {
    bool any = false;
    for (std::size_t i = 1; i < tree.size(); ++i) {
      any = any || kill(tree[i], 0) == 0;
    }
    if (!any) {
      break;
    }
    usleep(20'000);
  }
  for (std::size_t i = 1; i < tree.size(); ++i) {
    kill(tree[i], SIGKILL);
  }

  std::printf(
      "{\"window_shown_ms\":%.2f,\"first_paint_ms\":%.2f,\"startup_end_ms\":%.2f,"
      "\"timed_out\":%lld,\"grab_ms\":%.2f,\"memory\":%s}\n",
      ms_since(start, shown), ms_since(start, painted), ms_since(start, ended), timed_out,
      grabs > 0 ? static_cast<double>(grab_ns) / grabs / 1e6 : 0.0, memory.c_str());
  XCloseDisplay(display);
  return timed_out ? 1 : 0;
}
