/*
 * Turns a raw front-to-back window list into typed entries and decides, from plain values, how far
 * a window should come forward. StackedWindow::stack keeps the order of its input, and the
 * LittleWindowRaise functions rely on it: a lower index means nearer the front. The remaining
 * rules are decisions over a time, a host or a few flags. Nothing here moves a window or keeps
 * state between calls.
 */
#include "MorvaneCore/Windows/WindowStack.h"

#include <algorithm>
#include "MorvaneCore/Windows/WindowListEntry.h"

namespace morvane {

namespace {

// Any overlap is enough; the other window need not hide ours completely. Windows of the process
// `pid` are left out whatever their layer.
bool covers(const StackedWindow& other, const StackedWindow& ours, std::int32_t pid) {
    return other.pid != pid && other.layer == 0 && other.bounds.intersects(ours.bounds);
}

std::vector<StackedWindow>::const_iterator find(const std::vector<StackedWindow>& stack, std::int64_t number) {
    return std::find_if(stack.begin(), stack.end(), [&](const StackedWindow& w) { return w.number == number; });
}

}  // namespace

std::vector<StackedWindow> StackedWindow::stack(const std::vector<Json>& entries) {
    std::vector<StackedWindow> out;
    for (const auto& entry : entries) {
        using namespace WindowListEntry;
        auto number = integer(entry, "kCGWindowNumber");
        auto pid = integer(entry, "kCGWindowOwnerPID");
        auto layer = integer(entry, "kCGWindowLayer");
        auto bounds = WindowListEntry::bounds(entry);
        if (!number || !pid || !layer || !bounds) continue;
        out.push_back({*number, static_cast<std::int32_t>(*pid), *layer, *bounds});
    }
    return out;
}

namespace LittleWindowRaise {

int othersOver(std::int64_t number, const std::vector<StackedWindow>& stack, std::int32_t pid) {
    auto ours = find(stack, number);
    // A window that is not in the stack gives 0, the same answer as one with nothing over it.
    if (ours == stack.end()) return 0;
    return static_cast<int>(std::count_if(stack.begin(), ours, [&](const StackedWindow& w) { return covers(w, *ours, pid); }));
}

int othersOver(std::int64_t number, const std::vector<Json>& entries, std::int32_t pid) {
    return othersOver(number, StackedWindow::stack(entries), pid);
}

std::optional<std::int64_t> anchor(std::int64_t number, const std::vector<StackedWindow>& stack, std::int32_t pid) {
    auto ours = find(stack, number);
    if (ours == stack.end()) return std::nullopt;
    // Steps from ours towards the front, so the first match is the nearest: with covers at indexes
    // 0 and 2 and ours at 3, the one at 2 wins.
    for (auto it = ours; it != stack.begin();) {
        --it;
        if (covers(*it, *ours, pid)) return it->number;
    }
    return std::nullopt;
}

bool goesBack(std::int64_t little, std::int64_t behind, const std::vector<StackedWindow>& stack, bool isKey, bool clickedIfKey) {
    // The click counts only while the window is key; otherwise both windows must still be in the
    // stack.
    if (isKey && clickedIfKey) return false;
    return find(stack, little) != stack.end() && find(stack, behind) != stack.end();
}

}  // namespace LittleWindowRaise

std::optional<BeforeComingForward> BeforeComingForward::forLink(Date now, bool qorActive) const {
    // The limit is inclusive: a link exactly one second after `at` still gets the snapshot.
    if (qorActive && secondsBetween(at, now) <= 1) return *this;
    return std::nullopt;
}

namespace TabActivationRaise {
Outcome outcome(bool byPage, bool appActive, bool windowIsKey, bool anotherBrowserWindowIsKey) {
    if (byPage) return Outcome::windowAndApp;
    if (appActive && !windowIsKey && !anotherBrowserWindowIsKey) return Outcome::window;
    return Outcome::none;
}
}  // namespace TabActivationRaise

namespace InternalURLRaise {
bool raises(const std::optional<std::string>& host, bool little, bool background, bool littleWindowIsKey) {
    // An address without a host raises, and so does a host not listed below.
    if (!host) return true;
    if (*host == "action") return !littleWindowIsKey;
    if (*host == "open") return !little && !background;
    if (*host == "debug") return false;
    return true;
}
}  // namespace InternalURLRaise

}  // namespace morvane
