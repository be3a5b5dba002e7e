/*
 * Builds the package descriptor from the product name, the parsed version and the header's author,
 * description and package-name constants. A version that fails to parse ends start-up through
 * raise_fatal.
 */
#include "app/context/package_values.h"

#include "app/context/fatal_error.h"
#include "app/context/semantic_version.h"

namespace app {

shell::PackageDescriptor make_package_descriptor(std::string_view product_name,
                                                 std::string_view version_text) {
  auto version = parse_semantic_version(version_text);
  if (!version) {
    raise_fatal(version.error().message);
  }
  return shell::PackageDescriptor{std::string(product_name), std::move(version).value(), kAuthors,
                                  kDescription, kPackageName};
}

}  // namespace app
