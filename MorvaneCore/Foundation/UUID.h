#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A 128-bit identifier, printed upper-case 8-4-4-4-12 as the platform prints it.
class UUID {
public:
    UUID() = default;  // all zero
    static UUID random();
    // Accepts the 36-character hyphenated form in either case; nothing else.
    static std::optional<UUID> fromString(std::string_view text);

    std::string string() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    auto operator<=>(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace morvane

template <>
struct std::hash<morvane::UUID> {
    std::size_t operator()(const morvane::UUID& id) const noexcept {
        std::size_t h = 0;
        for (auto b : id.bytes()) h = h * 131 + b;
        return h;
    }
};
