#pragma once

#include <string>

#include "shell/core/services/service.h"

namespace shell {

// A core service that the page API does not call: it is registered and set up like the others,
// and every command sent to it is answered "Command {} not found".
class CommandlessService final : public Service {
 public:
  explicit CommandlessService(std::string name) : Service(std::move(name)) {}
};

}  // namespace shell
