#pragma once

#include <variant>

#include "shell/core/values/bytes.h"
#include "shell/core/values/json.h"

namespace shell {

// Arguments of a call and the success value of its answer: a JSON value or raw bytes.
using InvokeBody = std::variant<Json, Bytes>;
using InvokeResponse = std::variant<Json, Bytes>;

}  // namespace shell
