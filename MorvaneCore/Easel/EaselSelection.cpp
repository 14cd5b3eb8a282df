/*
 * Works out which items are selected, how a group moves and snaps, and where items sit in the
 * stacking order. The items vector is that order, back first and front last. moving() joins the
 * chosen frames with bounds(), lets snapped() adjust the joined frame against the others, and
 * applies one shared offset, so a group keeps its layout. moving() and makingSpace() return a
 * changed copy, while bringToFront() and sendToBack() rewrite items in place.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "MorvaneCore/Easel/Easel.h"

namespace morvane {

namespace {

bool holds(const std::vector<UUID>& ids, const UUID& id) { return std::ranges::find(ids, id) != ids.end(); }

// Left, centre and right of a frame (or top, middle and bottom).
std::array<double, 3> lines(double start, double length) { return {start, start + length / 2, start + length}; }

// The first candidate within reach wins unless a later one is strictly nearer.
std::optional<std::pair<double, double>> nearest(double start, double length, const std::vector<Easel::Rect>& others, bool vertical, double within) {
    std::optional<std::pair<double, double>> best;  // offset, target
    for (double moving : lines(start, length))
        for (const Easel::Rect& o : others)
            for (double target : vertical ? lines(o.x, o.width) : lines(o.y, o.height)) {
                const double offset = target - moving;
                // NaN needs its own test, since comparing it with the reach is false and would let
                // it through.
                if (!std::isfinite(offset) || std::abs(offset) > within) continue;
                if (!best || std::abs(offset) < std::abs(best->first)) best = std::pair(offset, target);
            }
    return best;
}

// A stable split: both halves keep their order from items, whatever the order of ids. For A B C D
// and ids D, B, chosenFirst false gives A C B D.
std::vector<Easel::Item> rearranged(const std::vector<Easel::Item>& items, const std::vector<UUID>& ids, bool chosenFirst) {
    std::vector<Easel::Item> chosen, rest;
    for (const auto& item : items) (holds(ids, item.id) ? chosen : rest).push_back(item);
    auto& first = chosenFirst ? chosen : rest;
    auto& second = chosenFirst ? rest : chosen;
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

template <class It>
bool sameSet(It begin, It end, const std::vector<UUID>& ids) {
    std::unordered_set<UUID> have(begin, end), want(ids.begin(), ids.end());
    return have == want;
}

}  // namespace

std::optional<Easel::Rect> Easel::bounds(const std::vector<Rect>& frames) {
    if (frames.empty()) return std::nullopt;
    // Starts from the first frame, because starting from zeros would pull the origin into the
    // result.
    double left = frames[0].x, top = frames[0].y, right = left + frames[0].width, bottom = top + frames[0].height;
    for (const Rect& r : frames) {
        left = std::min(left, r.x), top = std::min(top, r.y);
        right = std::max(right, r.x + r.width), bottom = std::max(bottom, r.y + r.height);
    }
    return Rect{left, top, right - left, bottom - top};
}

std::vector<UUID> Easel::picked(const std::vector<UUID>& selection, const std::optional<UUID>& click, bool extend) {
    if (!click) return extend ? selection : std::vector<UUID>{};
    const bool selected = holds(selection, *click);
    // A plain click on a selected item keeps the whole selection; on another item it selects that
    // one alone. With extend, the click toggles the item.
    if (!extend) return selected ? selection : std::vector<UUID>{*click};
    std::vector<UUID> out = selection;
    if (selected) std::erase(out, *click);
    else out.push_back(*click);
    return out;
}

// With extend, ids in both lists drop out: selection A, B and band B, C give A, C.
std::vector<UUID> Easel::pickedBand(const std::vector<UUID>& selection, const std::vector<UUID>& band, bool extend) {
    if (!extend) return band;
    std::vector<UUID> out;
    for (const UUID& id : selection)
        if (!holds(band, id)) out.push_back(id);
    for (const UUID& id : band)
        if (!holds(selection, id)) out.push_back(id);
    return out;
}

std::vector<UUID> Easel::touching(const Rect& r) const {
    std::vector<UUID> out;
    for (const Item& i : items) {
        const Rect& f = i.frame;
        // The inclusive comparisons count frames that merely share an edge, and let a band without
        // width or height still hit.
        if (r.x <= f.x + f.width && f.x <= r.x + r.width && r.y <= f.y + f.height && f.y <= r.y + r.height) out.push_back(i.id);
    }
    return out;
}

Easel::Moved Easel::moving(const std::vector<UUID>& ids, Point by, bool snap) const {
    const std::unordered_set<UUID> chosen(ids.begin(), ids.end());
    std::vector<Guide> guides;
    if (snap) {
        std::vector<Rect> group, others;
        for (const Item& i : items) (chosen.contains(i.id) ? group : others).push_back(i.frame);
        // With no chosen item on the board there are no bounds, so by stays as given and no guide
        // appears.
        if (auto b = bounds(group)) {
            // The chosen frames are kept out of others, or the group would snap to its own lines.
            auto s = snapped(b->offset(by), others, snapDistance);
            by = {s.frame.x - b->x, s.frame.y - b->y};
            guides = std::move(s.guides);
        }
    }
    Moved out{*this, std::move(guides)};
    for (Item& i : out.easel.items)
        if (chosen.contains(i.id)) i = i.moved(by);
    return out;
}

void Easel::bringToFront(const std::vector<UUID>& ids) { items = rearranged(items, ids, false); }
void Easel::sendToBack(const std::vector<UUID>& ids) { items = rearranged(items, ids, true); }

// Compares the last ids.size() items with ids in any order. ids must hold no duplicates, since its
// size decides how many items are looked at. Empty ids give true.
bool Easel::isFront(const std::vector<UUID>& ids) const {
    if (ids.size() > items.size()) return false;
    std::vector<UUID> last;
    for (auto it = items.end() - static_cast<std::ptrdiff_t>(ids.size()); it != items.end(); ++it) last.push_back(it->id);
    return sameSet(last.begin(), last.end(), ids);
}

bool Easel::isBack(const std::vector<UUID>& ids) const {
    if (ids.size() > items.size()) return false;
    std::vector<UUID> first;
    for (std::size_t i = 0; i < ids.size(); ++i) first.push_back(items[i].id);
    return sameSet(first.begin(), first.end(), ids);
}

Easel::Snapped Easel::snapped(const Rect& frame, const std::vector<Rect>& others, double within) {
    Snapped out{frame, {}};
    Rect& r = out.frame;
    auto near = [](const std::array<double, 3>& ls, double position) {
        return std::ranges::any_of(ls, [&](double l) { return std::abs(l - position) < 0.5; });
    };
    if (auto x = nearest(r.x, r.width, others, true, within)) {
        r.x += x->first;
        // The guide spans the moved frame and the other frames that have a line within 0.5 of the
        // target, so frames at 100 and 100.3 share one.
        double from = r.y, to = r.y + r.height;
        for (const Rect& o : others)
            if (near(lines(o.x, o.width), x->second)) from = std::min(from, o.y), to = std::max(to, o.y + o.height);
        out.guides.push_back({Guide::Axis::vertical, x->second, from, to});
    }
    if (auto y = nearest(r.y, r.height, others, false, within)) {
        r.y += y->first;
        double from = r.x, to = r.x + r.width;
        for (const Rect& o : others)
            if (near(lines(o.y, o.height), y->second)) from = std::min(from, o.x), to = std::max(to, o.x + o.width);
        out.guides.push_back({Guide::Axis::horizontal, y->second, from, to});
    }
    return out;
}

// Must use the same test as makingSpace(), so that it names the items that one shifts. An item
// starting above y counts if its bottom reaches it: y 60 with height 50 counts for 100.
std::vector<UUID> Easel::movedBySpace(double y) const {
    std::vector<UUID> out;
    for (const Item& i : items)
        if (i.frame.y + i.frame.height >= y) out.push_back(i.id);
    return out;
}

Easel Easel::makingSpace(double y, double by) const {
    Easel out = *this;
    for (Item& i : out.items)
        if (i.frame.y + i.frame.height >= y) i = i.moved({0, by});
    return out;
}

}  // namespace morvane
