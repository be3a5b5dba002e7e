#pragma once

#include <nlohmann/json.hpp>

namespace shell {

// Ordered, so that objects keep their members in the order a service wrote them (a listing entry's
// name, isDirectory, isFile, isSymlink) on the way to the page.
using Json = nlohmann::ordered_json;

}  // namespace shell
