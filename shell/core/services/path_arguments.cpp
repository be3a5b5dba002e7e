#include "shell/core/services/path_arguments.h"

#include "shell/core/acl/base_folders.h"
#include "shell/core/acl/path_resolution.h"
#include "shell/core/text/concat.h"

namespace shell {

namespace {

// The refusal of a call that carries no reach: the same text the reach gives a path outside it.
Error no_reach(std::string_view path) {
  const auto absolute = make_absolute(path);
  return Error{ErrorKind::Forbidden,
               "forbidden path: " + (absolute ? *absolute : std::string(path))};
}

Error invalid_options(const CallArguments& arguments, std::string_view reason) {
  return Error{ErrorKind::InvalidArgs, invalid_args_text("options", arguments.command(), reason)};
}

// The base folder that the call's options name, still to be looked up; nothing without one.
Result<std::optional<std::string>> base_folder_name(const CallArguments& arguments) {
  auto options = arguments.optional_object("options");
  if (!options) {
    return options.error();
  }
  const auto base = options.value().find("baseDir");
  if (base == options.value().end() || base->is_null()) {
    return std::optional<std::string>{};
  }
  if (!base->is_string()) {
    return invalid_options(arguments, concat("baseDir: invalid type: ", describe_json_value(*base),
                                             ", expected a string"));
  }
  const std::string name = base->get<std::string>();
  // Whether the name is one of the base folders does not hang on this machine's folders.
  if (!BaseFolders{}.named(name)) {
    return invalid_options(arguments, concat("unknown base folder \"", name, "\""));
  }
  return std::optional<std::string>{name};
}

// `path` joined to the folder `name` stands for when it is relative; an absolute (or empty) path
// as it is.
Result<std::string> path_in_base_folder(const CallArguments& arguments, const CallReach& reach,
                                        const std::string& name, const std::string& path) {
  if (path.empty() || path.front() == '/') {
    return path;
  }
  const NamedBaseFolder folder = reach.folders().named(name).value();
  if (!folder.location) {
    return invalid_options(arguments, concat(folder.description, " is not known on this machine"));
  }
  const std::string& base = *folder.location;
  return concat(base, base.ends_with('/') ? "" : "/", path);
}

}  // namespace

Result<HeldPath> hold_path_argument(const CommandRequest& request, std::string_view path) {
  if (!request.reach) {
    return no_reach(path);
  }
  return request.reach->hold(path);
}

Result<std::string> check_path_argument(const CommandRequest& request, std::string_view path) {
  if (!request.reach) {
    return no_reach(path);
  }
  return request.reach->check(path);
}

Result<HeldPath> read_held_path(const CallArguments& arguments, const CommandRequest& request,
                                std::string_view key) {
  auto path = arguments.required_string(key);
  if (!path) {
    return path.error();
  }
  const auto base = base_folder_name(arguments);
  if (!base) {
    return base.error();
  }
  if (!base.value() || !request.reach) {
    return hold_path_argument(request, path.value());
  }
  auto joined = path_in_base_folder(arguments, *request.reach, *base.value(), path.value());
  if (!joined) {
    return joined.error();
  }
  return hold_path_argument(request, joined.value());
}

}  // namespace shell
