#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/core/services/service.h"

namespace shell {

// Services by name, in registration order. Registering a name again removes the earlier service;
// the new one takes the last position.
class ServiceRegistry {
 public:
  Service& add(std::unique_ptr<Service> service);
  Service* find(std::string_view name) const;
  const std::vector<std::unique_ptr<Service>>& services() const { return m_services; }
  std::vector<std::string_view> names() const;
  // Hands every service over, in order, and leaves the registry empty.
  std::vector<std::unique_ptr<Service>> release() { return std::exchange(m_services, {}); }

 private:
  std::vector<std::unique_ptr<Service>> m_services;
};

}  // namespace shell
