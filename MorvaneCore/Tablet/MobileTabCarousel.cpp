#include "MorvaneCore/Tablet/MobileTabCarousel.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

int lastIndex(int count) { return std::max(count - 1, 0); }

// Nearest card, halves away from zero, within [0, count − 1]; a position that is not a number is 0.
int nearestIndex(double x, int count) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(std::round(x), 0.0, static_cast<double>(lastIndex(count))));
}

}  // namespace

namespace MobileTabCarousel {

namespace {

constexpr double pitchShare = 0.5626;
constexpr double leftPitchShare = 0.1858;
constexpr double leadingMargin = 0.2112;
constexpr double heightShare = 0.6517;

double usableWidth(Size screen, SideInsets insets) { return screen.width - insets.left - insets.right; }

// Finger travel in cards; a row without usable width does not move.
double cardsFor(double points, Size screen, SideInsets insets) {
    const double p = pitch(screen, insets);
    return p > 0 ? points / p : 0;
}

double fill(Size image, Size box) { return std::max(box.width / image.width, box.height / image.height); }

}  // namespace

Size cardSize(Size screen) {
    return {std::round(screen.width * cardScale), std::round(screen.height * heightShare)};
}

double pitch(Size screen, SideInsets insets) { return usableWidth(screen, insets) * pitchShare; }

Placement placement(double r, Size screen, SideInsets insets, bool alone, double centring) {
    const double u = usableWidth(screen, insets);
    const double w = std::round(u * cardScale), h = std::round(screen.height * heightShare);
    const double centred = (u - w) / 2, leading = u * leadingMargin;
    const double k = std::clamp(r + 1, 0.0, 1.0);
    const double x = insets.left + (alone ? centred : leading) + r * u * (r >= 0 ? pitchShare : leftPitchShare) +
                     (alone ? 0 : centring * (centred - leading) * k);
    const double y = screen.height * 0.5147 - h / 2;
    Placement out;
    out.frame = {x, y, w, h};
    out.scale = r >= 0 ? std::min(1 + 0.0096 * r, 1.02) : std::max(1 + 0.023 * r, 0.9);
    out.dim = r < 0 ? std::min(-maximumDim * r, maximumDim) : 0;
    return out;
}

double endCentring(double position, int count) {
    if (count < 3) return count == 2 ? 1 : 0;
    return std::clamp(std::max(1 - position, position - (count - 2)), 0.0, 1.0);
}

double position(double start, double translation, int count, Size screen, SideInsets insets) {
    const double p = start - cardsFor(translation, screen, insets);
    const double last = lastIndex(count);
    if (p < 0) return p / 3;
    if (p > last) return last + (p - last) / 3;
    return p;
}

double dragStart(double caughtAt, int count) {
    const double last = lastIndex(count);
    if (caughtAt < 0) return 3 * caughtAt;
    if (caughtAt > last) return last + 3 * (caughtAt - last);
    return caughtAt;
}

double velocity(double velocity, double at, int count, Size screen, SideInsets insets) {
    const double v = -cardsFor(velocity, screen, insets);
    return at < 0 || at > lastIndex(count) ? v / 3 : v;
}

int restingIndex(double position, double velocity, std::optional<double> start, int count, Size screen,
                 SideInsets insets) {
    if (count <= 0) return 0;
    if (!std::isfinite(velocity)) velocity = 0;
    double q = std::round(position - flickProjection * cardsFor(velocity, screen, insets));
    if (std::abs(velocity) > 300) {
        const double from = start && !std::isnan(*start) ? *start : position;
        const double b = std::round(from);
        if (!std::isnan(b)) q = velocity < 0 ? std::max(q, b + 1) : std::min(q, b - 1);
    }
    return nearestIndex(q, count);
}

double titleAlpha(double relative) { return std::max(0.0, 1 - 2 * std::abs(relative)); }

double titleWidth(double titleLeft, double cardRight, std::optional<double> nextCardLeft) {
    return std::max(0.0, std::min(nextCardLeft.value_or(cardRight), cardRight) - titleEndGap - titleLeft);
}

bool closes(double translation, double velocity) {
    return translation < -120 || (translation < -30 && velocity < -700);
}

double pulled(double translation) {
    if (!(translation > 0)) return 0;
    return pullReach * (1 - 1 / (1 + pullGive * translation / pullReach));
}

double pullApart(double pulled, int distance) {
    switch (std::abs(distance)) {
    case 1: return pulled / 4;
    case 2: return pulled / 10;
    default: return 0;
    }
}

Settle Settle::start(double from, double velocity, double target) {
    Settle s;
    s.from = from;
    s.target = target;
    const double rate = target == from ? 0 : velocity / (target - from);
    s.rate = std::isfinite(rate) ? std::max(rate, slowestRate) : slowestRate;
    return s;
}

double Settle::position(double after) const {
    return target - (target - from) * std::exp(-rate * std::max(after, 0.0));
}

double Settle::velocity(double after) const { return rate * (target - position(after)); }

bool Settle::isDone(double after) const { return std::abs(position(after) - target) < 0.0005; }

Growth growth(bool pageInMemory, bool hasAddress, bool covered) {
    if (covered) return Growth::picture;
    return pageInMemory && hasAddress ? Growth::live : Growth::liveUnderPicture;
}

double pictureFade(Growth growth, double handOver) {
    switch (growth) {
    case Growth::picture: return 0;
    case Growth::live: return std::min(handOver, liveCover);
    case Growth::liveUnderPicture: return loadingFade;
    }
    return 0;
}

double slabFade(double handOver) { return std::min(handOver, 0.1); }

double handOverTime(const MobileMotion::Spring& spring, double travel) {
    return travel > 0.5 ? spring.timeToWithin(0.5 / travel) : 0;
}

Rect pictureFrame(Size image, Rect card) {
    card = card.standardized();
    if (!(image.width > 0 && image.height > 0)) return card;
    const double f = fill(image, {card.width, card.height});
    return {card.x, card.y, image.width * f, image.height * f};
}

LivePage livePage(Rect page, Size screen, Rect area) {
    page = page.standardized();
    area = area.standardized();
    Size size{area.width, area.height};
    if (page.width > 0 && page.height > 0) {
        const double f = fill({page.width, page.height}, size);
        size = {page.width * f, page.height * f};
    }
    LivePage out;
    out.scale = size.width / std::max(page.width, 1.0);
    out.center = {area.x + (screen.width / 2 - page.x) * out.scale, area.y + (screen.height / 2 - page.y) * out.scale};
    return out;
}

Rect containerRect(Rect rect, LivePage placed, Size screen) {
    const double s = placed.scale >= 0.001 ? placed.scale : 0.001;
    return {screen.width / 2 + (rect.x - placed.center.x) / s, screen.height / 2 + (rect.y - placed.center.y) / s,
            rect.width / s, rect.height / s};
}

}  // namespace MobileTabCarousel

std::optional<int> MobileTabRow::indexOf(const UUID& id) const {
    const auto it = std::find(cards_.begin(), cards_.end(), id);
    if (it == cards_.end()) return std::nullopt;
    return static_cast<int>(it - cards_.begin());
}

bool MobileTabRow::canTake(const UUID& id) const { return indexOf(id) && !thrown_.contains(id); }

bool MobileTabRow::startThrow(const UUID& id) {
    if (!canTake(id)) return false;
    thrown_.insert(id);
    return true;
}

std::optional<MobileTabRow::Gap> MobileTabRow::finishThrow(const UUID& id, double position, std::optional<UUID> heading) {
    if (thrown_.erase(id) == 0) return std::nullopt;
    const auto removed = indexOf(id);
    if (!removed) return std::nullopt;
    cards_.erase(cards_.begin() + *removed);
    if (!std::isfinite(position)) position = *removed;
    const double m = std::round(position);
    Gap gap;
    gap.position = m > *removed ? position - 1 : position;
    double settle = m > *removed ? m - 1 : m;
    if (const auto h = heading ? indexOf(*heading) : std::nullopt) settle = *h;
    gap.settle = nearestIndex(settle, static_cast<int>(cards_.size()));
    return gap;
}

int MobileTabRow::resumeIndex(std::optional<UUID> heading, double position) const {
    if (const auto h = heading ? indexOf(*heading) : std::nullopt) return *h;
    return nearestIndex(position, static_cast<int>(cards_.size()));
}

}  // namespace morvane
