#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// What a typed API key looks like, checked by its form only (no request is made).
struct MobileKeyCheck {
    enum class Kind { wrongKind, ready, empty };
    Kind kind = Kind::empty;
    // wrongKind: a heading, an explanation and the text of a link to the key page.
    std::string title;
    std::string detail;
    std::string link;
    // ready: an optional remark.
    std::optional<std::string> note;

    static MobileKeyCheck wrongKind(std::string title, std::string detail, std::string link);
    static MobileKeyCheck ready(std::optional<std::string> note = std::nullopt);
    static MobileKeyCheck empty();

    // `provider` is a provider's raw value.
    static MobileKeyCheck check(std::string_view text, std::string_view provider);

    bool operator==(const MobileKeyCheck&) const = default;
};

}  // namespace morvane
