/*
 * Computes a content-security-policy script hash with GLib: the script is copied with each CR LF
 * pair folded to LF, hashed with SHA-256, and the raw digest is Base64-encoded between quotes.
 */
#include "tools/asset_table/csp_script_hash.h"

#include <glib.h>

#include <array>
#include <memory>

namespace asset_table {

std::string csp_script_hash(std::string_view script) {
  std::string normalised;
  normalised.reserve(script.size());
  for (std::size_t i = 0; i < script.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR is kept, so "a\rb" is hashed
    // unchanged.
    if (script[i] == '\r' && i + 1 < script.size() && script[i + 1] == '\n')
      continue;
    normalised += script[i];
  }

  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(G_CHECKSUM_SHA256),
                                                                  &g_checksum_free);
  g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(normalised.data()),
                    static_cast<gssize>(normalised.size()));
  std::array<guint8, 32> digest{};
  gsize digest_size = digest.size();
  // digest_size goes in as the buffer size and comes back as the digest length, which is the
  // length Base64 encodes.
  g_checksum_get_digest(checksum.get(), digest.data(), &digest_size);

  std::unique_ptr<gchar, decltype(&g_free)> encoded(g_base64_encode(digest.data(), digest_size),
                                                    &g_free);
  return "'sha256-" + std::string(encoded.get()) + "'";
}

}  // namespace asset_table
