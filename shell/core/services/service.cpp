#include "shell/core/services/service.h"

#include <algorithm>

namespace shell {

const ServiceCommand* Service::find_command(std::string_view command) const {
  const auto it = std::ranges::find(m_commands, command, &ServiceCommand::name);
  return it == m_commands.end() ? nullptr : &*it;
}

}  // namespace shell
