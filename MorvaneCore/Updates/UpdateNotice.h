#pragma once
#include <optional>
#include <string>

namespace morvane {

// The sidebar's notice of an update found or downloaded.
struct UpdateNotice {
    enum class Kind { ready, available };
    Kind kind = Kind::available;
    std::string version;

    std::string title() const;
    std::string subtitle() const;
    std::string button() const;

    // A downloaded update wins over a found one; nothing once dismissed.
    static std::optional<UpdateNotice> current(const std::optional<std::string>& ready, const std::optional<std::string>& found, bool dismissed);
    // Announce a notice once, and again only after it changes, never over a visible sidebar.
    static std::optional<UpdateNotice> toast(const std::optional<UpdateNotice>& current, const std::optional<UpdateNotice>& told, bool sidebarVisible);
    bool operator==(const UpdateNotice&) const = default;
};

}  // namespace morvane
