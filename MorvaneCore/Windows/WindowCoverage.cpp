/*
 * Judges whether a window can be seen by cutting the frames of the windows in front out of its own
 * frame and checking whether anything remains. Entries of the window list are parsed first, then
 * turned into frames with an opacity and an own-part mark, and the cutting works on those alone.
 * Counts and names of overlapping windows are gathered along the way for the summary and don't
 * affect the verdict. Two small counters pace later checks: one hands out waits, the other follows
 * ticks after a window leaves the screen.
 */
#include "MorvaneCore/Windows/WindowCoverage.h"

#include "MorvaneCore/Windows/WindowListEntry.h"

namespace morvane::WindowCoverage {

namespace {

bool dockOrAbove(const Listed& w) { return w.owner == "Dock" || w.layer >= 20; }

}  // namespace

std::optional<Listed> Listed::parse(const Json& entry) {
    using namespace WindowListEntry;
    auto number = integer(entry, "kCGWindowNumber");
    auto pid = integer(entry, "kCGWindowOwnerPID");
    auto frame = bounds(entry);
    if (!number || !pid || !frame) return std::nullopt;
    Listed out;
    out.number = *number;
    out.ownerPID = static_cast<std::int32_t>(*pid);  // narrowed as the window server's type is
    out.frame = *frame;
    // A missing alpha counts as opaque, so the window can still cover others.
    out.alpha = floating(entry, "kCGWindowAlpha").value_or(1);
    if (const Json* v = jsonMember(entry, "kCGWindowIsOnscreen"); v && v->is_boolean()) out.onScreen = v->get<bool>();
    if (const Json* v = jsonMember(entry, "kCGWindowOwnerName"); v && v->is_string()) out.owner = v->get<std::string>();
    out.layer = integer(entry, "kCGWindowLayer").value_or(0);
    return out;
}

Reading read(const Json* window, const std::vector<Json>& inFront, std::int32_t pid,
             const std::function<bool(std::int64_t)>& isOwnPart) {
    std::optional<Listed> judged = window ? Listed::parse(*window) : std::nullopt;
    // Without a readable window the default reading stands: covered and not on screen.
    if (!judged) return {};
    Reading out;
    std::vector<Above> above;
    for (const auto& entry : inFront) {
        auto w = Listed::parse(entry);
        if (!w) continue;
        const bool own = w->ownerPID == pid && isOwnPart && isOwnPart(w->number);
        // Windows of the Dock or at layer 20 and up get alpha 0, so isCovered passes over them;
        // they also add to the see-through count.
        above.push_back({w->frame, dockOrAbove(*w) ? 0 : w->alpha, own});
        if (own) ++out.ownParts;
        if (above.back().alpha <= 0) ++out.seeThrough;
        if (w->ownerPID != pid && w->alpha > 0 && !dockOrAbove(*w) && w->frame.intersects(judged->frame))
            out.overlapping.push_back((w->owner.empty() ? "pid " + std::to_string(w->ownerPID) : w->owner) + "@" + std::to_string(w->layer));
    }
    out.inFront = static_cast<int>(above.size());
    out.onScreen = judged->onScreen;
    out.covered = isCovered(judged->frame, judged->onScreen, above);
    return out;
}

// Keeps the still visible pieces of the frame and cuts each window from all of them. Any alpha
// above 0 hides fully, even 0.1, while own parts hide nothing.
bool isCovered(const Rect& frame, bool onScreen, const std::vector<Above>& above) {
    if (!onScreen) return true;
    std::vector<Rect> pieces{frame.standardized()};
    for (const auto& a : above) {
        if (a.isOwnPart || !(a.alpha > 0)) continue;
        const Rect cut = a.frame.standardized();
        std::vector<Rect> left;
        for (const auto& piece : pieces) {
            auto rest = subtract(cut, piece);
            left.insert(left.end(), rest.begin(), rest.end());
        }
        pieces = std::move(left);
        if (pieces.empty()) return true;
    }
    return pieces.empty();
}

std::vector<Rect> subtract(const Rect& cut, const Rect& rect) {
    const Rect m = cut.intersection(rect);
    if (m.isEmpty() || !(m.width > 0) || !(m.height > 0)) return {rect};
    // The bands below and above the cut span the full width, and the side bands only its height,
    // so they never overlap. Cutting 20..70 on both axes from a 100 by 100 square at 0,0 leaves
    // bands of 100x20, 100x30, 20x50 and 30x50.
    const Rect bands[] = {
        {rect.minX(), rect.minY(), rect.width, m.minY() - rect.minY()},
        {rect.minX(), m.maxY(), rect.width, rect.maxY() - m.maxY()},
        {rect.minX(), m.minY(), m.minX() - rect.minX(), m.height},
        {m.maxX(), m.minY(), rect.maxX() - m.maxX(), m.height},
    };
    std::vector<Rect> out;
    for (const auto& band : bands)
        if (band.width >= 2 && band.height >= 2) out.push_back(band);
    return out;
}

bool missionControlShowing(const std::vector<Json>& windows) {
    for (const auto& entry : windows) {
        auto w = Listed::parse(entry);
        if (w && w->owner == "Dock" && w->layer == 18 && w->frame.width >= 400 && w->frame.height >= 300) return true;
    }
    return false;
}

std::string Reading::summary() const {
    if (!onScreen) return "not on screen, covered";
    std::string out = "on screen, " + std::to_string(inFront) + " in front (" + std::to_string(ownParts) + " own parts, " +
                      std::to_string(seeThrough) + " see-through), " + (covered ? "covered" : "not covered");
    if (!overlapping.empty()) {
        out += ", over it:";
        for (const auto& name : overlapping) out += " " + name;
    }
    return out;
}

// The delays count from the change itself, so each wait is the difference from the one before: the
// third is 1.6 - 0.8 = 0.8. The limit 4 is the last index of that array and must change with its
// length.
std::optional<double> Recheck::next() {
    if (attempt_ > 4) return std::nullopt;
    const double wait = delays[attempt_] - (attempt_ == 0 ? 0 : delays[attempt_ - 1]);
    ++attempt_;
    return wait;
}

// Mission Control is reported once per object; later sightings only wait. Each sighting restarts
// the quiet count, so outOfSight needs two ticks in a row without it.
OffScreenWait::Step OffScreenWait::tick(bool missionControl) {
    if (missionControl) {
        quietTicks_ = 0;
        if (sawMissionControl_) return Step::wait;
        sawMissionControl_ = true;
        return Step::missionControl;
    }
    ++quietTicks_;
    return quietTicks_ >= settleTicks ? Step::outOfSight : Step::wait;
}

}  // namespace morvane::WindowCoverage
