#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Artifacts/ArtifactKind.h"

namespace morvane {

// The small look of any made file, artifact or not.
struct MadeFileTile {
    std::uint32_t tint = 0;
    std::string symbol;
    std::string title;
    std::optional<ArtifactKind> artifact;

    // A downloaded file, or one that is no artifact, shows as its attachment kind with its whole name.
    static MadeFileTile of(std::string_view name, bool downloaded);
    bool operator==(const MadeFileTile&) const = default;
};

}  // namespace morvane
