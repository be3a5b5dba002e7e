#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/core/result.h"
#include "shell/core/services/service_commands.h"

namespace shell {

class ServiceHost;

// A named service of the shell with its commands in one table. Set up once, when the shell is
// built; its commands run from then on.
class Service {
 public:
  explicit Service(std::string name) : m_name(std::move(name)) {}
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  const std::string& name() const { return m_name; }

  // Scripts the shell injects into every page after the page API scripts.
  virtual std::vector<std::string_view> page_scripts() const { return {}; }

  // The service's setup step: refuses a command table that names a command twice, keeps the
  // host, then runs the service's own initialisation.
  Result<void> setup(ServiceHost& host);

  const ServiceCommand* find_command(std::string_view command) const;

 protected:
  virtual Result<void> initialize() { return {}; }
  void define_commands(std::vector<ServiceCommand> table);
  // Valid once the service is set up.
  ServiceHost& host() const { return *m_host; }

 private:
  std::string m_name;
  Result<ServiceCommandTable> m_commands = ServiceCommandTable();
  ServiceHost* m_host = nullptr;
};

}  // namespace shell
