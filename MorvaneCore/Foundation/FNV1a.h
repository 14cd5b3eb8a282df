#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// 64-bit FNV-1a over the bytes as given: stable across runs and builds, for names kept on disk.
constexpr std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The hash as 16 lower-case hex digits.
inline std::string fnv1a64Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::uint64_t hash = fnv1a64(bytes);
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) out[static_cast<std::size_t>(i)] = digits[hash & 15];
    return out;
}

}  // namespace morvane
