#include "MorvaneCore/Office/CRC32.h"

#include <zlib.h>

namespace morvane::CRC32 {

std::uint32_t checksum(std::string_view bytes) { return update(0, bytes); }

std::uint32_t update(std::uint32_t crc, std::string_view bytes) {
    // crc32_z takes a size_t length, so inputs past 4 GiB need no chunking here.
    return static_cast<std::uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

}  // namespace morvane::CRC32
