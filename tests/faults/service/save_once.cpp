// Saves a text over a file as the fs service saves it, and nothing else, so that a test can
// watch the save's system calls from outside:
//
//   save_once <absolute path> <text>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <span>

#include "shell/core/acl/path_resolution.h"
#include "shell/core/services/fs/safe_write.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: save_once <absolute path> <text>\n";
    return 2;
  }
  auto held = shell::hold_real_location(argv[1]);
  if (!held) {
    std::cerr << held.error().message << '\n';
    return 1;
  }
  held.value().shown = argv[1];
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(argv[2]), std::strlen(argv[2]));
  if (auto saved = shell::write_file_replacing(held.value(), bytes); !saved) {
    std::cerr << saved.error().message << '\n';
    return 1;
  }
  return 0;
}
