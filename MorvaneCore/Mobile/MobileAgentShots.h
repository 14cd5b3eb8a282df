#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane::MobileAgentShots {

// The agent's screenshots: how they are stored and how a screenshot step is shown.

inline constexpr std::string_view toolName = "screenshot";
inline constexpr std::string_view folderName = "shots";
inline constexpr std::string_view fileExtension = "jpg";
// The longest side, in pixels, of a kept picture.
inline constexpr double maxDimension = 1280;

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The phase of a step as these rules see it.
enum class Phase { running, done, failed };
// How a screenshot step is shown: being taken, shown, the tool failed, or no picture on disk.
enum class Case { taking, shown, failed, notKept };

Case stepCase(Phase phase, const std::optional<std::string>& file, bool fileExists);

// "<UPPER-CASE UUID>.jpg", and the same under "shots/".
std::string fileName(UUID shot);
std::string relativePath(UUID shot);

// The size of the picture taken of a view: scaled down so its longest side is at most
// `maxDimension` (never enlarged), each side rounded; 0 by 0 for an empty view.
Size pixelSize(Size viewport, double maxDimension);

}  // namespace morvane::MobileAgentShots
