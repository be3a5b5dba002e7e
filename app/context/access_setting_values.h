#pragma once

#include "shell/core/acl/access_setting.h"

namespace app {

// What the program's page may call: the window "main", local pages only, these permissions.
shell::AccessSetting program_access_setting();

}  // namespace app
