/*
 * Builds a service's command list, refusing duplicate names, and finds commands by exact name with
 * a linear search.
 */
#include "shell/core/services/service_commands.h"

#include <algorithm>

namespace shell {

Result<ServiceCommandTable> ServiceCommandTable::build(std::string_view service,
                                                       std::vector<ServiceCommand> commands) {
  for (auto it = commands.begin(); it != commands.end(); ++it) {
    // Each command is compared only with those before it, so the second of two equal names is the
    // one reported. The check grows with the square of the table's size.
    if (std::find_if(commands.begin(), it, [&](const ServiceCommand& earlier) {
          return earlier.name == it->name;
        }) != it) {
      return Error{ErrorKind::Setting, "the service " + std::string(service) +
                                           " defines the command " + std::string(it->name) +
                                           " twice"};
    }
  }
  return ServiceCommandTable(std::move(commands));
}

const ServiceCommand* ServiceCommandTable::find(std::string_view name) const {
  const auto it = std::ranges::find(m_commands, name, &ServiceCommand::name);
  return it == m_commands.end() ? nullptr : &*it;
}

}  // namespace shell
