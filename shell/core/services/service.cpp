/*
 * Keeps a service's command table and its host. define_commands stores either the built table or
 * its duplicate-name error, and setup returns that error before it keeps the host.
 */
#include "shell/core/services/service.h"

namespace shell {

Result<void> Service::setup(ServiceHost& host) {
  if (!m_commands) {
    return m_commands.error();
  }
  m_host = &host;
  return initialize();
}

const ServiceCommand* Service::find_command(std::string_view command) const {
  return m_commands ? m_commands.value().find(command) : nullptr;
}

void Service::define_commands(std::vector<ServiceCommand> table) {
  m_commands = ServiceCommandTable::build(m_name, std::move(table));
}

}  // namespace shell
