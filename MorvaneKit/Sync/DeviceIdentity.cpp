/*
 * Turns a seed into a hex SHA-256 id with GLib, and reads a machine id from a file's first line.
 */
#include "MorvaneKit/Sync/DeviceIdentity.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <glib.h>

namespace morvane::DeviceIdentity {

std::string deviceID(std::string_view seed) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(seed.data()), static_cast<gssize>(seed.size()));
    // The checksum owns its string, so the text is copied into hex before the free.
    std::string hex = g_checksum_get_string(checksum);
    g_checksum_free(checksum);
    return hex;
}

std::optional<std::string> machineID(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    // An empty file ends here too.
    if (!file || !std::getline(file, line)) return std::nullopt;
    // 32 hexadecimal digits and nothing else.
    if (line.size() != 32 || !std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return line;
}

}  // namespace morvane::DeviceIdentity
