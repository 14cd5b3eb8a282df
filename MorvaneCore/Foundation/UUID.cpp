#include "MorvaneCore/Foundation/UUID.h"

#include <cerrno>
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

// Ids are read by the thousand from every stored sidebar: one look-up per digit, -1 for none.
constexpr std::array<std::int8_t, 256> hexValues = [] {
    std::array<std::int8_t, 256> out{};
    out.fill(-1);
    for (int c = '0'; c <= '9'; ++c) out[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) out[c] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) out[c] = static_cast<std::int8_t>(c - 'A' + 10);
    return out;
}();
int hexValue(char c) { return hexValues[static_cast<unsigned char>(c)]; }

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

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
    Bytes bytes;
    std::size_t pos = 0;
    int bad = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++pos;
        const int high = hexValue(text[pos]), low = hexValue(text[pos + 1]);
        bad |= high | low;  // negative once any digit is none
        bytes[i] = static_cast<std::uint8_t>((high << 4) | low);
        pos += 2;
    }
    if (bad < 0) return std::nullopt;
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
