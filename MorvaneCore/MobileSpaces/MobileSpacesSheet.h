#pragma once
#include <optional>
#include <variant>

#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

// What the phone's spaces sheet opens with: the last read of the synced sidebar worth keeping.
// A read that found spaces always counts; an empty or failed one only when the cloud was asked.
struct MobileSpacesSheet {
    struct NothingSynced {
        bool operator==(const NothingSynced&) const = default;
    };
    struct Unavailable {
        bool operator==(const Unavailable&) const = default;
    };
    using Read = std::variant<SidebarDocument, NothingSynced, Unavailable>;

    const std::optional<Read>& lastRead() const { return lastRead_; }
    const std::optional<Read>& opening() const { return lastRead_; }
    void remember(Read read, bool askedCloud);

    bool operator==(const MobileSpacesSheet&) const = default;

private:
    std::optional<Read> lastRead_;
};

}  // namespace morvane
