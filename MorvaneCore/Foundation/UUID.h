#pragma once
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace morvane {

// A 128-bit identifier, printed as the platform prints one: upper-case 8-4-4-4-12 hex.
// A default-constructed UUID is the nil UUID (all zeros); use UUID::random() for a new one.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr UUID() = default;
    constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // A new random (version 4) UUID from the system's random source.
    static UUID random();

    // Reads the 8-4-4-4-12 hex form in either case; nullopt for anything else.
    static std::optional<UUID> fromString(std::string_view text);

    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
    std::string string() const;
    // The same, lower-cased, for places that show or match the lower-case form.
    std::string lowercaseString() const;

    const Bytes& bytes() const { return bytes_; }
    bool isNil() const;

    friend constexpr bool operator==(const UUID&, const UUID&) = default;
    friend constexpr std::strong_ordering operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_{};
};

// Coded as its upper-case string; decoding accepts either case and throws on anything else.
void to_json(nlohmann::json& j, const UUID& id);
void from_json(const nlohmann::json& j, UUID& id);
void to_json(nlohmann::ordered_json& j, const UUID& id);
void from_json(const nlohmann::ordered_json& j, UUID& id);

}  // namespace morvane

template <>
struct std::hash<morvane::UUID> {
    std::size_t operator()(const morvane::UUID& id) const noexcept {
        // The bytes are random already; fold the two halves.
        std::uint64_t a = 0, b = 0;
        for (int i = 0; i < 8; ++i) a = (a << 8) | id.bytes()[i];
        for (int i = 8; i < 16; ++i) b = (b << 8) | id.bytes()[i];
        return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
