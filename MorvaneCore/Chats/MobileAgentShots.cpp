/*
 * Holds the rules for showing an agent's screenshots, as pure functions apart from the small Pager
 * that moves through a list of ids. The size functions share one pattern: an empty size gets a
 * fallback, and otherwise the smaller of the two side ratios scales both sides, so the proportions
 * hold up to rounding. stepCase decides how a step appears, viewerOrder keeps the steps it marked
 * as shown, and Pager::opening starts from such a list. The text functions build titles, details
 * and accessibility names from whichever parts are present.
 */
#include "MorvaneCore/Chats/MobileAgentShots.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/SiteHost.h"

namespace morvane::MobileAgentShots {

// The file is looked at only once the phase is done, so a running or failed step keeps its case
// whatever lies on disk. A done step with a recorded name but no file counts as not kept.
Case stepCase(Phase phase, const std::optional<std::string>& file, bool fileExists) {
    switch (phase) {
        case Phase::running: return Case::taking;
        case Phase::failed: return Case::failed;
        case Phase::done: break;
    }
    return file && fileExists ? Case::shown : Case::notKept;
}

std::string fileName(UUID shot) { return shot.string() + "." + std::string(fileExtension); }

std::string relativePath(UUID shot) { return std::string(folderName) + "/" + fileName(shot); }

Size pixelSize(Size viewport, double maxDimension) {
    // Written as !(x > 0) so that NaN is caught along with zero and negative sides.
    if (!(viewport.width > 0) || !(viewport.height > 0)) return {};
    // The cap at 1.0 prevents enlarging. With a limit of 1280, a 2560 by 1600 view gets scale 0.5
    // and becomes 1280 by 800, while 800 by 600 would get 1.6 and stays as it is.
    double scale = std::min(maxDimension / std::max(viewport.width, viewport.height), 1.0);
    return {std::round(viewport.width * scale), std::round(viewport.height * scale)};
}

// Goes through pixelSize first, so the placeholder has the size thumbnail later gives a picture of
// those pixels. A 2560 by 1600 view is kept at 1280 by 800, the scale is min(0.15625, 0.16), and
// the result is 200 by 125.
Size placeholder(std::optional<Size> viewport) {
    if (!viewport || !(viewport->width > 0) || !(viewport->height > 0)) return box;
    const Size kept = pixelSize(*viewport, maxDimension);
    // A very thin view can round to nothing: 5000 by 1 scales by 0.256 and its height becomes 0.
    // The full box stands in for it.
    if (!(kept.width > 0) || !(kept.height > 0)) return box;
    const double s = std::min(box.width / kept.width, box.height / kept.height);
    return {std::round(kept.width * s), std::round(kept.height * s)};
}

Size thumbnail(Size shot) {
    if (!(shot.width > 0) || !(shot.height > 0)) return box;
    // Has no cap at 1, so small shots grow: 100 by 100 gets min(1.28, 2) and becomes 128 by 128.
    const double s = std::min(box.height / shot.height, box.width / shot.width);
    return {std::round(shot.width * s), std::round(shot.height * s)};
}

std::vector<MenuItem> menu(bool tabOpen) {
    std::vector<MenuItem> items{MenuItem::copy, MenuItem::saveToPhotos, MenuItem::share};
    if (tabOpen) items.push_back(MenuItem::showTab);
    return items;
}

std::string_view rawValue(MenuItem item) {
    switch (item) {
        case MenuItem::copy: return "copy";
        case MenuItem::saveToPhotos: return "saveToPhotos";
        case MenuItem::share: return "share";
        case MenuItem::showTab: return "showTab";
    }
    // Reached only by a value outside the enumerators, as the switch covers them all.
    return "copy";
}

std::optional<MenuItem> menuItemFromRaw(std::string_view raw) {
    // Searches through rawValue, so the two directions cannot disagree. A new item has to be added
    // to this list too, or its raw text will not be read back.
    for (MenuItem item : {MenuItem::copy, MenuItem::saveToPhotos, MenuItem::share, MenuItem::showTab})
        if (rawValue(item) == raw) return item;
    return std::nullopt;
}

std::string_view title(MenuItem item) {
    switch (item) {
        case MenuItem::copy: return "Copy";
        case MenuItem::saveToPhotos: return "Save to Pictures";
        case MenuItem::share: return "Share\u2026";
        case MenuItem::showTab: return "Show Tab";
    }
    return "Copy";
}

std::string_view symbol(MenuItem item) {
    switch (item) {
        case MenuItem::copy: return "doc.on.doc";
        case MenuItem::saveToPhotos: return "square.and.arrow.down";
        case MenuItem::share: return "square.and.arrow.up";
        case MenuItem::showTab: return "macwindow";
    }
    return "doc.on.doc";
}

std::string_view viewHint(Pointer pointer) { return pointer == Pointer::touch ? "Double-tap to view." : "Click to view."; }

std::string displayHost(std::string_view host) { return std::string(withoutLeadingWWW(host)); }

std::string suggestedFileName(const std::optional<std::string>& host) {
    return (host ? displayHost(*host) : std::string("Screenshot")) + " screenshot.jpg";
}

// The index is a public field and may lie outside the list, and an empty list has no valid index,
// so both ends are checked.
std::optional<UUID> Pager::current() const {
    if (index < 0 || index >= static_cast<std::int64_t>(shots.size())) return std::nullopt;
    return shots[static_cast<std::size_t>(index)];
}

std::string Pager::label() const { return std::to_string(index + 1) + " of " + std::to_string(shots.size()); }

std::optional<Pager> Pager::opening(std::vector<UUID> shots, UUID opening) {
    auto found = std::find(shots.begin(), shots.end(), opening);
    if (found == shots.end()) return std::nullopt;
    // Taken before the move, because shots.begin() no longer refers to the same elements
    // afterwards.
    const auto index = static_cast<std::int64_t>(found - shots.begin());
    return Pager{std::move(shots), index};
}

bool Pager::next() {
    // hasNext compares signed numbers, so an empty list gives 0 < -1 and stays put. An unsigned
    // size minus one would wrap to a huge value.
    if (!hasNext()) return false;
    ++index;
    return true;
}

bool Pager::previous() {
    if (index <= 0) return false;
    --index;
    return true;
}

std::vector<UUID> viewerOrder(const std::vector<Step>& steps) {
    std::vector<UUID> order;
    for (const auto& step : steps)
        if (step.isShot && step.stepCase == Case::shown) order.push_back(step.id);
    return order;
}

std::optional<std::string> stepLabel(UUID step, const std::vector<UUID>& toolSteps) {
    auto found = std::find(toolSteps.begin(), toolSteps.end(), step);
    if (found == toolSteps.end()) return std::nullopt;
    return "step " + std::to_string(found - toolSteps.begin() + 1) + " of " + std::to_string(toolSteps.size());
}

std::string viewerTitle(const std::string& title, const std::optional<std::string>& stepLabel) {
    return stepLabel ? title + " \u00B7 " + *stepLabel : title;
}

namespace {
// Adds the separator only when something is already in the output, so a skipped part leaves no
// separator behind at the start, middle or end.
std::string joinedPresent(std::vector<std::optional<std::string>> parts, std::string_view by) {
    std::string out;
    for (const auto& part : parts) {
        if (!part || part->empty()) continue;
        if (!out.empty()) out += by;
        out += *part;
    }
    return out;
}
}  // namespace

std::string viewerDetail(const std::optional<std::string>& host, const std::optional<std::string>& pageTitle, const std::string& time) {
    std::optional<std::string> shown;
    if (host) shown = displayHost(*host);
    return joinedPresent({shown, pageTitle, time}, " \u00B7 ");
}

std::string accessibilityName(const std::optional<std::string>& host, const std::optional<std::string>& pageTitle) {
    std::optional<std::string> shown;
    if (host) shown = displayHost(*host);
    const std::string parts = joinedPresent({shown, pageTitle}, ", ");
    // The bare form is needed when host and title are both missing or empty, as the sentence would
    // otherwise end in "of .".
    return parts.empty() ? "Screenshot." : "Screenshot of " + parts + ".";
}

Size viewerFit(Size picture, Size window, double top) {
    // Clamped at zero so that a window smaller than its margins gives an empty area and not a
    // negative size. A 1000 by 800 window with top 70 leaves 920 by 650, where a 1280 by 800
    // picture gets scale 0.71875 and shows at 920 by 575.
    const double w = std::max(0.0, window.width - 2 * Viewer::side), h = std::max(0.0, window.height - top - Viewer::bottom);
    if (!(picture.width > 0) || !(picture.height > 0)) return {w, h};
    const double s = std::min(h / picture.height, w / picture.width);
    return {std::round(picture.width * s), std::round(picture.height * s)};
}

double pulseOpacity(double t) {
    using namespace Thumbnail;
    // The fraction of the current period that has passed. A negative time gives a negative
    // fraction, which the cosine treats like the positive one.
    const double phase = std::fmod(t, shimmerPeriod) / shimmerPeriod;
    // A raised cosine that starts and ends each period at the low value, so the repeat has no
    // jump: 0.04 at 0 s, 0.06 at 0.3 s, 0.08 at 0.6 s and 0.04 again at 1.2 s.
    return shimmerLow + (shimmerHigh - shimmerLow) * (0.5 - 0.5 * std::cos(2 * M_PI * phase));
}

}  // namespace morvane::MobileAgentShots
