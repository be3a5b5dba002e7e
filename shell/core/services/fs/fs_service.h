#pragma once

#include "shell/core/services/service.h"

namespace shell {

// The file-system service: read a text file (as bytes), write a text file, list a folder. Every
// path is judged by the file-system reach first; the work runs on the worker pool.
class FsService final : public Service {
 public:
  FsService();

 private:
  void read_text_file(CommandRequest& request);
  void write_text_file(CommandRequest& request);
  void read_dir(CommandRequest& request);
};

}  // namespace shell
