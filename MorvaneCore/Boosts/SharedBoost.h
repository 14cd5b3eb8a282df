#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Boosts/Boost.h"

namespace morvane {

// A boost's portable form for share links: name, site and the style settings that change
// something. Never a script: a received boost brings only vetted style text.
struct SharedBoost {
    static constexpr std::int64_t version = 1;
    static constexpr std::string_view linkPrefix = "https://morvane.app/boost#";
    static constexpr std::string_view installScheme = "qor-boost";
    static constexpr std::size_t nameLimit = 60;
    static constexpr std::size_t aboutLimit = 280;
    static constexpr std::size_t cssLimit = 20000;
    static constexpr std::size_t zappedLimit = 200;
    static constexpr std::size_t selectorLimit = 500;
    static constexpr std::size_t payloadLimit = 65536;  // characters of link text
    static constexpr std::uint64_t jsonLimit = 262144;  // bytes, enforced while inflating
    static constexpr std::array<std::string_view, 8> fetchingFunctions{"url", "src", "image", "image-set", "cross-fade", "element", "expression", "paint"};

    std::int64_t v = version;
    std::string name;
    std::string host;
    std::optional<std::string> about, by, preview;
    std::optional<double> hue, strength, darkHue;
    std::optional<bool> invert;
    std::optional<double> contrast, brightness, saturation;
    std::optional<std::string> font;
    std::optional<double> textScale;
    std::optional<std::string> textCase;
    std::optional<std::vector<std::string>> zapped;
    std::optional<std::string> css;

    explicit SharedBoost(const Boost& boost);
    SharedBoost(std::string name, std::string_view host, std::optional<std::string> about = std::nullopt,
                std::optional<std::string> by = std::nullopt, std::optional<std::string> preview = std::nullopt);
    bool operator==(const SharedBoost&) const = default;

    // A new enabled boost with a fresh id and no script; values taken unclamped.
    Boost boost() const;
    bool isEmpty() const;
    // Every problem in its fixed order; empty when the boost may be shared or installed.
    std::vector<std::string> problems() const;
    std::optional<std::string> payload() const;
    // Absent while there are problems.
    std::optional<std::string> link() const;
    std::optional<std::string> installURL() const;

    // A share link or an install address; none for anything that does not read back whole.
    // Reading does not check: `problems` does.
    static std::optional<SharedBoost> fromLink(std::string_view link);
    static std::optional<SharedBoost> fromJson(std::string_view json);
    static bool isHost(std::string_view host);
    static bool isGitHubName(std::string_view name);
    // The first reason style text could load or run something, as a sentence.
    static std::optional<std::string> fetchIssue(std::string_view css);

private:
    SharedBoost() = default;
};

}  // namespace morvane
