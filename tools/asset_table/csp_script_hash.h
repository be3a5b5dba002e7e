#pragma once

#include <string>
#include <string_view>

namespace asset_table {

// A script hash source for a content security policy: 'sha256-' and the padded Base64 of the
// SHA-256 digest of `script`, quotes included. The digest is taken after every CR LF has become
// LF, so the hash does not depend on the line ends the file was checked out with.
std::string csp_script_hash(std::string_view script);

}  // namespace asset_table
