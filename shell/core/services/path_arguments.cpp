#include "shell/core/services/path_arguments.h"

#include "shell/core/acl/path_resolution.h"

namespace shell {

namespace {

// The refusal of a call that carries no reach: the same text the reach gives a path outside it.
Error no_reach(std::string_view path) {
  const auto absolute = make_absolute(path);
  return Error{ErrorKind::Forbidden,
               "forbidden path: " + (absolute ? *absolute : std::string(path))};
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
  return hold_path_argument(request, path.value());
}

}  // namespace shell
