#pragma once
#include <cstdint>
#include <string>

namespace morvane {

// Byte counts as file sizes are written on the phone: decimal units, "Zero KB", "1 byte",
// "999 bytes", "12 KB", "2.1 MB", "1.25 GB"; KB whole, MB with one decimal, larger with two,
// trailing zeros dropped. Without the unit only the number is written.
std::string fileByteCount(std::int64_t bytes, bool includesUnit = true);

}  // namespace morvane
