#pragma once
#include <cstdint>
#include <string_view>

namespace morvane::CRC32 {

// The ZIP format's CRC-32 (reflected 0xEDB88320, initial 0xFFFFFFFF, final complement).
std::uint32_t checksum(std::string_view bytes);
// The checksum of what `crc` was the checksum of, followed by `bytes`.
std::uint32_t update(std::uint32_t crc, std::string_view bytes);

}  // namespace morvane::CRC32
