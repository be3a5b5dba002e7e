/*
 * Exposes three file-system commands on a service named "fs", all run on the worker pool. The
 * constructor registers each command with an argument type whose static read turns the call into a
 * held path, or into an Error. Each handler passes what was read to read_whole_file,
 * write_file_replacing or list_directory. It then either rejects the call's resolver with the
 * error's message or resolves it with the result. Only read_text_file consults m_limits.
 */
#include "shell/core/services/fs/fs_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/services/fs/directory_listing.h"
#include "shell/core/services/fs/file_read.h"
#include "shell/core/services/fs/safe_write.h"
#include "shell/core/services/path_arguments.h"
#include "shell/core/services/service_host.h"
#include "shell/core/text/percent_decoding.h"

namespace shell {

namespace {

// Exactly one of the three flags is true, since an entry's kind is one of the three enum values.
Json entry_json(const DirectoryEntry& entry) {
  return Json{{"name", entry.name},
              {"isDirectory", entry.kind == EntryKind::Directory},
              {"isFile", entry.kind == EntryKind::File},
              {"isSymlink", entry.kind == EntryKind::Symlink}};
}

}  // namespace

// The path read_text_file reads or read_dir lists, held by the call's reach.
struct FsService::HeldPathArguments {
  HeldPath path;

  static Result<HeldPathArguments> read(const CallArguments& arguments,
                                        const CommandRequest& request) {
    // The error from read_held_path is passed back unchanged, so the caller sees its message as
    // is.
    auto held = read_held_path(arguments, request, "path");
    if (!held) {
      return held.error();
    }
    return HeldPathArguments{std::move(held).value()};
  }
};

// What write_text_file writes: the raw body of the call, to the percent-encoded path of its
// "path" header, held by the call's reach.
struct FsService::WriteArguments {
  HeldPath path;
  // Points into request.body rather than copying it, so it is valid only while that request's body
  // lives.
  const Bytes* data;

  static Result<WriteArguments> read(const CallArguments& arguments,
                                     const CommandRequest& request) {
    const std::string& command = arguments.command();
    // The path travels in a header because the body is taken up by the file's raw bytes.
    const auto header = request.headers.find("path");
    if (header == request.headers.end()) {
      return invalid_args("path", command, "command write_text_file missing required key path");
    }
    const auto path = percent_decode(header->second);
    // A header that fails to decode and one that decodes to an empty path get the same refusal.
    if (!path || path->empty()) {
      return invalid_args("path", command, "the path header is not a percent-encoded UTF-8 path");
    }
    const auto* data = std::get_if<Bytes>(&request.body);
    if (data == nullptr) {
      return invalid_args(
          "data", command,
          "command write_text_file expected raw bytes but the IPC call used a JSON payload");
    }
    // The path is held only after the header and body checks have passed.
    auto held = hold_path_argument(request, *path);
    if (!held) {
      return held.error();
    }
    return WriteArguments{std::move(held).value(), data};
  }

 private:
  static Error invalid_args(std::string_view key, std::string_view command,
                            std::string_view reason) {
    return Error{ErrorKind::InvalidArgs, invalid_args_text(key, command, reason)};
  }
};

FsService::FsService(Limits limits) : Service("fs"), m_limits(limits) {
  define_commands({
      typed_command<HeldPathArguments>(
          "read_text_file", RunOn::WorkerPool,
          [this](CommandRequest& r, const HeldPathArguments& a) { read_text_file(r, a); }),
      typed_command<WriteArguments>(
          "write_text_file", RunOn::WorkerPool,
          [this](CommandRequest& r, const WriteArguments& a) { write_text_file(r, a); }),
      typed_command<HeldPathArguments>(
          "read_dir", RunOn::WorkerPool,
          [this](CommandRequest& r, const HeldPathArguments& a) { read_dir(r, a); }),
  });
}

void FsService::read_text_file(CommandRequest& request, const HeldPathArguments& arguments) {
  // With no limit set, a file of any size is read whole.
  auto contents = read_whole_file(arguments.path, m_limits.largest_text_read);
  if (!contents) {
    return request.resolver.reject(contents.error().message);
  }
  request.resolver.resolve(std::move(contents).value());
}

void FsService::write_text_file(CommandRequest& request, const WriteArguments& arguments) {
  if (auto written = write_file_replacing(arguments.path, *arguments.data); !written) {
    return request.resolver.reject(written.error().message);
  }
  // Success carries no data: the resolver gets an empty Json value.
  request.resolver.resolve(Json());
}

void FsService::read_dir(CommandRequest& request, const HeldPathArguments& arguments) {
  auto entries = list_directory(arguments.path);
  if (!entries) {
    return request.resolver.reject(entries.error().message);
  }
  // Starting from an empty array makes an empty folder resolve to [] rather than to an empty Json
  // value.
  Json listing = Json::array();
  for (const DirectoryEntry& entry : entries.value()) {
    listing.push_back(entry_json(entry));
  }
  request.resolver.resolve(std::move(listing));
}

}  // namespace shell
