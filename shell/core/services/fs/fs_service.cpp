#include "shell/core/services/fs/fs_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/ipc/local_origin.h"
#include "shell/core/services/fs/directory_listing.h"
#include "shell/core/services/fs/file_read.h"
#include "shell/core/services/fs/safe_write.h"
#include "shell/core/services/service_host.h"

namespace shell {

namespace {

Json entry_json(const DirectoryEntry& entry) {
  return Json{{"name", entry.name},
              {"isDirectory", entry.kind == EntryKind::Directory},
              {"isFile", entry.kind == EntryKind::File},
              {"isSymlink", entry.kind == EntryKind::Symlink}};
}

}  // namespace

FsService::FsService(Limits limits) : Service("fs"), limits_(limits) {
  define_commands({
      {"read_text_file", RunOn::WorkerPool, [this](CommandRequest& r) { read_text_file(r); }},
      {"write_text_file", RunOn::WorkerPool, [this](CommandRequest& r) { write_text_file(r); }},
      {"read_dir", RunOn::WorkerPool, [this](CommandRequest& r) { read_dir(r); }},
  });
}

void FsService::read_text_file(CommandRequest& request) {
  auto path = CallArguments(request.body, request.command).required_string("path");
  if (!path) {
    return request.resolver.reject(path.error().message);
  }
  auto held = host().file_system_reach().hold(path.value());
  if (!held) {
    return request.resolver.reject(held.error().message);
  }
  auto contents = read_whole_file(held.value(), limits_.largest_text_read);
  if (!contents) {
    return request.resolver.reject(contents.error().message);
  }
  request.resolver.resolve(std::move(contents).value());
}

void FsService::write_text_file(CommandRequest& request) {
  const auto header = request.headers.find("path");
  if (header == request.headers.end()) {
    return request.resolver.reject(invalid_args_text(
        "path", request.command, "command write_text_file missing required key path"));
  }
  const auto path = percent_decode(header->second);
  if (!path || path->empty()) {
    return request.resolver.reject(invalid_args_text(
        "path", request.command, "the path header is not a percent-encoded UTF-8 path"));
  }
  const auto* bytes = std::get_if<Bytes>(&request.body);
  if (bytes == nullptr) {
    return request.resolver.reject(invalid_args_text(
        "data", request.command,
        "command write_text_file expected raw bytes but the IPC call used a JSON payload"));
  }
  auto held = host().file_system_reach().hold(*path);
  if (!held) {
    return request.resolver.reject(held.error().message);
  }
  if (auto written = write_file_replacing(held.value(), *bytes); !written) {
    return request.resolver.reject(written.error().message);
  }
  request.resolver.resolve(Json());
}

void FsService::read_dir(CommandRequest& request) {
  auto path = CallArguments(request.body, request.command).required_string("path");
  if (!path) {
    return request.resolver.reject(path.error().message);
  }
  auto held = host().file_system_reach().hold(path.value());
  if (!held) {
    return request.resolver.reject(held.error().message);
  }
  auto entries = list_directory(held.value());
  if (!entries) {
    return request.resolver.reject(entries.error().message);
  }
  Json listing = Json::array();
  for (const DirectoryEntry& entry : entries.value()) {
    listing.push_back(entry_json(entry));
  }
  request.resolver.resolve(std::move(listing));
}

}  // namespace shell
