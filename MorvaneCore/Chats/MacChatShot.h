#pragma once
#include <optional>
#include <string>

#include "MorvaneCore/Chats/MobileAgentShots.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The screenshot kept for a screenshot step.
struct MacChatShot {
    std::optional<std::string> file;  // "<UUID>.jpg" in the chat's shots folder; none while taken or when keeping failed
    double width = 0;
    double height = 0;
    std::optional<std::string> host;
    std::optional<std::string> pageTitle;
    std::optional<UUID> tab;  // the tab the picture was taken of

    MobileAgentShots::Size pixelSize() const { return {width, height}; }
    bool operator==(const MacChatShot&) const = default;
};

// "width" and "height" are always written (whole values without a fraction) and required;
// the others are written only when present. Writing a width or height that is not a finite
// number throws, as the platform's encoder refuses it.
void to_json(Json& j, const MacChatShot& shot);
void from_json(const Json& j, MacChatShot& shot);

}  // namespace morvane

template <>
struct std::hash<morvane::MacChatShot> {
    std::size_t operator()(const morvane::MacChatShot& s) const noexcept {
        std::size_t h = std::hash<double>{}(s.width) * 31 + std::hash<double>{}(s.height);
        for (const auto* o : {&s.file, &s.host, &s.pageTitle}) h = h * 31 + (*o ? std::hash<std::string>{}(**o) : 7);
        return h * 31 + (s.tab ? std::hash<morvane::UUID>{}(*s.tab) : 7);
    }
};
