/*
 * Keeps services in a vector in registration order. Lookups are linear and by exact name.
 */
#include "shell/core/app/service_registry.h"

#include <algorithm>

namespace shell {

Service& ServiceRegistry::add(std::unique_ptr<Service> service) {
  // Erasing first puts the new service last. The replaced service is destroyed, so references to
  // it from an earlier add dangle.
  std::erase_if(m_services, [&](const auto& s) { return s->name() == service->name(); });
  m_services.push_back(std::move(service));
  return *m_services.back();
}

Service* ServiceRegistry::find(std::string_view name) const {
  const auto it =
      std::ranges::find_if(m_services, [name](const auto& s) { return s->name() == name; });
  return it == m_services.end() ? nullptr : it->get();
}

std::vector<std::string_view> ServiceRegistry::names() const {
  std::vector<std::string_view> names;
  for (const auto& service : m_services) {
    names.push_back(service->name());
  }
  return names;
}

}  // namespace shell
