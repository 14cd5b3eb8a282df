#include "MorvaneCore/Onboarding/MobileOnboarding.h"

#include <algorithm>

namespace morvane::MobileOnboarding {

std::span<const Card> cards() {
    static const std::array<Card, 4> rows{{
        {"Protect your privacy", "Morvane blocks all creepy trackers", "hand.raised.fill"},
        {"Auto-archives old tabs", "No more virtual dust bunnies", "archivebox.fill"},
        {"Keep your logins", "Passwords carry over from Safari", "key.fill"},
        {"Navigate faster", "Swipe anywhere to go back", "hand.point.up.left.fill"},
    }};
    return rows;
}

std::vector<Step> steps(bool canUseAI) {
    std::vector<Step> out{Step::welcome, Step::meet};
    if (canUseAI) out.insert(out.end(), {Step::browseForMe, Step::pinch});
    out.insert(out.end(), {Step::icon, Step::blocking, Step::defaultBrowser});
    return out;
}

std::string_view buttonTitle(Step step) {
    switch (step) {
        case Step::blocking: return "Let\u2019s go";
        case Step::defaultBrowser: return "Set as Default Browser";
        default: return "Next";
    }
}

static bool triesSomething(Step step) { return step == Step::browseForMe || step == Step::pinch; }

bool showsNext(Step step, bool tried) { return !triesSomething(step) || tried; }

bool showsSkip(Step step, bool tried) { return triesSomething(step) && !tried; }

bool isVivid(Step step) { return step != Step::defaultBrowser; }

std::string plain(std::string_view text) {
    std::string out(text);
    std::erase(out, '*');
    return out;
}

Mock mock(Size window, double safeLeft, double safeRight) {
    const double W = window.width, H = window.height;
    const double longSide = std::max(W, H), shortSide = std::min(W, H);
    // A window not yet measured has no shape to follow: the phone stands in.
    if (!(shortSide > 0) || longSide / shortSide >= 1.6 || (safeLeft > 0) == (safeRight > 0))
        return {Mock::Shape::phone, {330, 640}, {330, 640}, 330, 26, 30};
    const double w = W * 330 / 393, h = H * 330 / 393;
    if (W < H) return {Mock::Shape::duoClosed, {330, H * 330 / W}, {w, h}, w, (w - 52) / 10, 30};
    return {Mock::Shape::duoOpen, {W * 450 / H, 450}, {w, h}, std::min(w, 540.0), (w * 0.82 - 36) / 10, 36};
}

double fitScale(double available, double topInset, double bottomInset, double heading, double scalable, double topPadding,
                double spacing, double bottomReserved) {
    const double fixed = heading + topPadding + spacing;
    const double room = available - bottomReserved;
    const double overflow = scalable + fixed - room;
    const double allowance = bottomReserved > 0 ? 0 : 2 * std::min(bottomInset, topInset + topPadding);
    if (overflow <= allowance) return 1;
    const double scale = (room - fixed) / scalable;
    // Also catches a scalable part of no height, which leaves no number to scale by.
    if (!(scale > 0)) return 0;
    return std::min(scale, 1.0);
}

}  // namespace morvane::MobileOnboarding
