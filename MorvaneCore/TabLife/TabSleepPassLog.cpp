/*
 * Collects what one tab sleep pass did and turns it into log lines. Closed pages and refusals are
 * recorded as they happen, and lines reads them without changing anything. It gives at most one
 * line for discards and one for unloads; refusals are reported only when a pass for memory
 * pressure closed nothing.
 */
#include "MorvaneCore/TabLife/TabSleepPassLog.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

std::string_view suffix(TabSleepPolicy::Reason reason) {
    switch (reason) {
    case TabSleepPolicy::Reason::timer: return "";
    case TabSleepPolicy::Reason::memoryPressure: return ", the computer is short of memory";
    case TabSleepPolicy::Reason::splitCopy: return ", a split shows its copy";
    case TabSleepPolicy::Reason::runaway: return ", its process ran away";
    }
    // Reached only by a value outside the enumeration, which then adds no text.
    return "";
}

// Larger counts first; equal counts keep the order each text was first seen.
std::vector<std::pair<std::string, int>> byCount(const std::vector<std::string>& texts) {
    std::vector<std::pair<std::string, int>> counted;
    for (const std::string& text : texts) {
        auto it = std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == text; });
        if (it == counted.end())
            counted.emplace_back(text, 1);
        else
            ++it->second;
    }
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return counted;
}

}  // namespace

void TabSleepPolicy::PassLog::closed(std::string host, double hiddenFor, bool discarded, bool processEnded) {
    // Seconds become whole minutes, rounded down, so 119 gives 1. The finite test must come before
    // the cast, since converting NaN or infinity to an integer is undefined; those and negative
    // times count as 0.
    long long minutes = std::isfinite(hiddenFor) && hiddenFor > 0 ? static_cast<long long>(hiddenFor / 60) : 0;
    pages_.push_back({std::move(host), minutes, discarded, processEnded});
}

void TabSleepPolicy::PassLog::refused(const std::string& text) {
    // The text must be looked up before the count below creates its entry, otherwise it would
    // never enter refusalOrder_.
    if (!refusals_.contains(text)) refusalOrder_.push_back(text);
    ++refusals_[text];
}

std::vector<std::string> TabSleepPolicy::PassLog::lines() const {
    std::vector<std::string> out;
    for (bool discards : {true, false}) {
        std::vector<const Entry*> kind;
        for (const Entry& page : pages_)
            if (page.discarded == discards) kind.push_back(&page);
        if (kind.empty()) continue;

        std::vector<std::string> recorded;
        for (const Entry* page : kind) recorded.push_back(page->host);
        std::string hosts;
        // Hosts a.com, b.com, a.com read as "a.com ×2, b.com"; a host seen once carries no count.
        for (const auto& [host, count] : byCount(recorded))
            hosts += (hosts.empty() ? "" : ", ") + (count == 1 ? host : fmt::format("{} \u00D7{}", host, count));

        // The list holds pointers, so low and high are iterators to pointers and need two steps to
        // reach the minutes. The check for an empty list above ensures that both point at an
        // element.
        auto [low, high] = std::minmax_element(kind.begin(), kind.end(),
                                               [](const Entry* a, const Entry* b) { return a->minutes < b->minutes; });
        long long ended = std::count_if(kind.begin(), kind.end(), [](const Entry* e) { return e->processEnded; });
        std::string detail;
        if (kind.size() == 1) {
            detail = fmt::format("hidden {} min{}", kind[0]->minutes, kind[0]->processEnded ? ", its renderer ended" : "");
        } else {
            // Pages hidden 3, 7 and 12 minutes give "3–12"; when all share one value it stands
            // alone.
            std::string span = (*low)->minutes == (*high)->minutes ? fmt::format("{}", (*low)->minutes)
                                                                   : fmt::format("{}\u2013{}", (*low)->minutes, (*high)->minutes);
            detail = fmt::format("{} pages hidden {} min", kind.size(), span);
            if (ended >= 1) detail += ", " + Text::plural(ended, "renderer") + " ended";
        }
        out.push_back(fmt::format("tab sleep {} {} ({}{})", discards ? "discards" : "unloads", hosts, detail, suffix(reason)));
    }
    // Refusals in a pass for any other reason leave no line, nor do those of a pass that closed
    // something.
    if (!out.empty() || reason != Reason::memoryPressure || refusalOrder_.empty()) return out;

    std::vector<std::pair<std::string, int>> counted;
    long long total = 0;
    // Walking refusalOrder_ gives the stable sort below its order for equal counts. Each text in
    // it has a count, because refused fills both, so at finds it.
    for (const std::string& text : refusalOrder_) {
        counted.emplace_back(text, refusals_.at(text));
        total += refusals_.at(text);
    }
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string list;
    for (const auto& [text, count] : counted) list += fmt::format("{}{} {}", list.empty() ? "" : ", ", text, count);
    // The total counts every refusal, not every distinct text: one text refused 3 times and
    // another once make 4 pages, with the more frequent text listed first.
    out.push_back(fmt::format("tab sleep for memory pressure closes nothing: {} refused ({})", Text::plural(total, "page"), list));
    return out;
}

}  // namespace morvane
