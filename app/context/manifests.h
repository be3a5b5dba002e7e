#pragma once

#include "shell/core/acl/permission_manifest.h"

namespace app {

// The permission manifests of the shell's services that the program carries: the core services,
// the core as a whole, and the dialog, file-system and opener services.
shell::ManifestMap build_manifest_map();

// The parts of build_manifest_map(), one file each.
void add_core_manifests(shell::ManifestMap& map);
void add_dialog_manifest(shell::ManifestMap& map);
void add_fs_manifest(shell::ManifestMap& map);
void add_opener_manifest(shell::ManifestMap& map);

}  // namespace app
