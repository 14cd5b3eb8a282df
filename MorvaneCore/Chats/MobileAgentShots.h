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
std::string_view rawValue(MenuItem item);
std::optional<MenuItem> menuItemFromRaw(std::string_view raw);  // exact, case-sensitive
// The item's words; the picture saves into the user's Pictures folder here.
std::string_view title(MenuItem item);
std::string_view symbol(MenuItem item);

// How the user points at a thumbnail.
enum class Pointer { touch, click };
std::string_view viewHint(Pointer pointer);  // "Click to view."

inline constexpr std::string_view icon = "camera.viewfinder";
inline constexpr Size box{200, 128};

// A thumbnail's drawing constants: opacities from 0 to 1, lengths in points, times in seconds.
namespace Thumbnail {
inline constexpr double gapBelowRow = 6, indent = 24, cornerRadius = 8;
inline constexpr double hairlineInk = 0.12, shadowOpacity = 0.05, shadowY = 1, shadowBlur = 2;
inline constexpr double darkHairlineWhite = 0.12, darkPictureOpacity = 0.88;
inline constexpr double shimmerLow = 0.04, shimmerHigh = 0.08, shimmerPeriod = 1.2;
inline constexpr double fadeIn = 0.15, liftScale = 1.03;
inline constexpr double liftShadowOpacity = 0.1, liftShadowY = 6, liftShadowBlur = 16;
inline constexpr double tagFontSize = 10.5, tagInk = 0.45, tagFill = 0.06;
}  // namespace Thumbnail

// The host without a leading "www.".
std::string displayHost(std::string_view host);
// The name offered when saving: "<display host> screenshot.jpg", or "Screenshot screenshot.jpg".
std::string suggestedFileName(const std::optional<std::string>& host);

// The position among a turn's screenshots shown in the viewer.
struct Pager {
    std::vector<UUID> shots;
    std::int64_t index = 0;
    // Opens at the first place of `opening`; none when it is not among the shots.
    static std::optional<Pager> opening(std::vector<UUID> shots, UUID opening);
    std::optional<UUID> current() const;
    std::string label() const;  // "2 of 5"
    bool hasPrevious() const { return index > 0; }
    bool hasNext() const { return index < static_cast<std::int64_t>(shots.size()) - 1; }
    bool showsPager() const { return shots.size() > 1; }
    // Each moves by one and says whether it moved; neither wraps around.
    bool next();
    bool previous();
    bool operator==(const Pager&) const = default;
};

// A tool step as the viewer's rules see it.
struct Step {
    UUID id;
    bool isShot = false;
    std::optional<Case> stepCase;  // screenshot steps only
    bool operator==(const Step&) const = default;
};

// The ids of the kept and shown screenshots, in timeline order.
std::vector<UUID> viewerOrder(const std::vector<Step>& steps);
// "step 3 of 7", counting every tool step of the turn; none when the id is not among them.
std::optional<std::string> stepLabel(UUID step, const std::vector<UUID>& toolSteps);
// "<title> · <label>", or the title alone.
std::string viewerTitle(const std::string& title, const std::optional<std::string>& stepLabel);
// Host (without "www."), page title and time, the absent and empty ones left out, joined by " · ".
std::string viewerDetail(const std::optional<std::string>& host, const std::optional<std::string>& pageTitle, const std::string& time);
// "Screenshot of <host>, <title>." or "Screenshot."
std::string accessibilityName(const std::optional<std::string>& host, const std::optional<std::string>& pageTitle);
// The picture's size inside the window less 40 at each side, `top` above and 80 below, up as
// well as down; the whole space for a picture without a size.
Size viewerFit(Size picture, Size window, double top);

// The viewer's constants shared by both editions.
namespace Viewer {
inline constexpr double top = 70, bottom = 80, side = 40;
inline constexpr std::uint32_t backdropRGB = 0x16121C;
inline constexpr double backdropOpacity = 0.62;
inline constexpr double cornerRadius = 10;
inline constexpr double springDuration = 0.32, springBounce = 0;
inline constexpr double reduceMotionFade = 0.2;
inline constexpr double maxZoom = 4, doubleTapZoom = 2;
inline constexpr double closeDrag = 120, pageDrag = 60;
}  // namespace Viewer

// The clock-driven placeholder pulse: ink 0.04 to 0.08 and back every 1.2 s.
double pulseOpacity(double secondsSinceReference);

}  // namespace morvane::MobileAgentShots
