#pragma once

#include <cstdint>
#include <optional>

#include "shell/core/services/service.h"

namespace shell {

// The file-system service: read a text file (as bytes), write a text file, list a folder. Every
// path is judged and held by the call's file-system reach while the arguments are read, and the
// work goes through what it holds; it runs on the worker pool.
class FsService final : public Service {
 public:
  struct Limits {
    // A text file larger than this is refused by read_text_file before any of it is read.
    std::optional<std::uint64_t> largest_text_read;
  };

  explicit FsService(Limits limits = {});

 private:
  struct HeldPathArguments;
  struct WriteArguments;

  void read_text_file(CommandRequest& request, const HeldPathArguments& arguments);
  void write_text_file(CommandRequest& request, const WriteArguments& arguments);
  void read_dir(CommandRequest& request, const HeldPathArguments& arguments);

  Limits m_limits;
};

}  // namespace shell
