#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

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

inline constexpr std::string_view notKeptTag = "not kept";

// A thumbnail's placeholder size in points: 200 by 128 for no size or an empty one; else the
// kept picture's size (at most 1280 on its longer side, rounded) fitted into 200 by 128.
Size placeholder(std::optional<Size> viewport);
// The picture of a thumbnail: the shot fitted into 200 by 128, scaled up as well as down;
// 200 by 128 when the shot has no size.
Size thumbnail(Size shot);

enum class MenuItem { copy, saveToPhotos, share, showTab };
std::vector<MenuItem> menu(bool tabOpen);

// The host without a leading "www.".
std::string displayHost(std::string_view host);
// The name offered when saving: "<display host> screenshot.jpg", or "Screenshot screenshot.jpg".
std::string suggestedFileName(const std::optional<std::string>& host);

// The position among a turn's screenshots shown in the viewer.
struct Pager {
    std::vector<UUID> shots;
    std::int64_t index = 0;

    std::optional<UUID> current() const;
    std::string label() const;  // "2 of 5"
    bool hasNext() const { return index < static_cast<std::int64_t>(shots.size()) - 1; }
    bool showsPager() const { return shots.size() > 1; }
    bool operator==(const Pager&) const = default;
};

// The clock-driven placeholder pulse: ink 0.04 to 0.08 and back every 1.2 s.
double pulseOpacity(double secondsSinceReference);

}  // namespace morvane::MobileAgentShots
