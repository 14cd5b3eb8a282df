#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Which imported spaces move into a profile standing for the other browser's profile they came
// from, matched by title.
namespace ZodProfileRebuild {

struct QorSpace {
    UUID id;
    std::string title;
    bool movable = false;
    bool operator==(const QorSpace&) const = default;
};
struct ZodSpace {
    std::string title;
    std::optional<std::string> folder;  // none: its default profile
    std::string name;                   // the profile's display name
    bool operator==(const ZodSpace&) const = default;
};
struct Move {
    UUID spaceID;
    std::string spaceTitle;
    std::string folder;
    std::string profileName;
    bool operator==(const Move&) const = default;
};

// A space moves when its title (in any case) is its own, and every other space of that title
// lies in the same non-default profile folder.
std::vector<Move> moves(const std::vector<QorSpace>& qor, const std::vector<ZodSpace>& zod);

}  // namespace ZodProfileRebuild

}  // namespace morvane
