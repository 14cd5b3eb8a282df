#include "MorvaneCore/Foundation/UUID.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <sys/random.h>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

namespace {
constexpr char upperHex[] = "0123456789ABCDEF";
constexpr char lowerHex[] = "0123456789abcdef";

void fillRandom(std::uint8_t* out, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        ssize_t n = ::getrandom(out + filled, count - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // No kernel source at all: fall back to the library's, which is still unpredictable enough
        // for identifiers.
        static thread_local std::mt19937_64 fallback{std::random_device{}()};
        for (; filled < count; ++filled) out[filled] = static_cast<std::uint8_t>(fallback());
    }
}


std::string format(const UUID::Bytes& bytes, const char* digits) {
    std::string out(36, '-');
    std::size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++pos;
        out[pos++] = digits[bytes[i] >> 4];
        out[pos++] = digits[bytes[i] & 0xF];
    }
    return out;
}

template <class J>
void decode(const J& j, UUID& id) {
    if (!j.is_string()) throw JsonDecodingError("a UUID must be a string");
    auto parsed = UUID::fromString(j.template get_ref<const std::string&>());
    if (!parsed) throw JsonDecodingError("not a UUID: " + j.template get<std::string>());
    id = *parsed;
}
}  // namespace

UUID UUID::random() {
    Bytes bytes;
    fillRandom(bytes.data(), bytes.size());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return UUID{bytes};
}

namespace {
// Ids are read by the thousand from every stored sidebar: eight hex digits at once into four bytes, as a word: whether all eight are digits.
bool hexWord(const char* p, std::uint8_t* out) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w & highs) return false;
    // Each byte's high bit: at least `low`, and at most `high`; bytes below 0x80 do not carry.
    const auto within = [&](std::uint64_t x, std::uint64_t low, std::uint64_t high) {
        return (x + ones * (0x80 - low)) & ~(x + ones * (0x7F - high)) & highs;
    };
    const std::uint64_t digit = within(w, '0', '9');
    const std::uint64_t letter = within(w | ones * 0x20, 'a', 'f');
    if ((digit | letter) != highs) return false;
    const std::uint64_t nibbles = (w & ones * 0x0F) + (letter >> 7) * 9;
    // Each digit with the next one into its byte, then every other byte side by side, in the
    // word: a byte at a time would wait on each store.
    std::uint64_t pairs = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FFull;
    pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFull;
    const auto packed = static_cast<std::uint32_t>(pairs | pairs >> 16);
    std::memcpy(out, &packed, 4);
    return true;
}
}  // namespace

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    const char* p = text.data();
    if (p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-') return std::nullopt;
    // 8-4-4-4-12: the groups of four go two by two into one word.
    char middle[16];
    std::memcpy(middle, p + 9, 4);
    std::memcpy(middle + 4, p + 14, 4);
    std::memcpy(middle + 8, p + 19, 4);
    std::memcpy(middle + 12, p + 24, 4);
    Bytes bytes;
    if (!hexWord(p, bytes.data()) || !hexWord(middle, bytes.data() + 4) || !hexWord(middle + 8, bytes.data() + 8) ||
        !hexWord(p + 28, bytes.data() + 12))
        return std::nullopt;
    return UUID{bytes};
}

std::string UUID::string() const { return format(bytes_, upperHex); }
std::string UUID::lowercaseString() const { return format(bytes_, lowerHex); }

bool UUID::isNil() const {
    for (auto b : bytes_)
        if (b != 0) return false;
    return true;
}

void to_json(nlohmann::json& j, const UUID& id) { j = id.string(); }
void from_json(const nlohmann::json& j, UUID& id) { decode(j, id); }
void to_json(nlohmann::ordered_json& j, const UUID& id) { j = id.string(); }
void from_json(const nlohmann::ordered_json& j, UUID& id) { decode(j, id); }

}  // namespace morvane
