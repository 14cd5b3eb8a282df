#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

// The first bytes of a dropped .crx file.
namespace CrxPackage {
struct Check {
    enum class Kind { olderFormat, crx3, notAPackage } kind = Kind::notAPackage;
    std::uint32_t version = 0;  // for olderFormat
    bool operator==(const Check&) const = default;
};
Check check(std::span<const std::uint8_t> header);
Check check(std::string_view header);
std::optional<std::string> message(const Check& check);
}  // namespace CrxPackage

}  // namespace morvane
