#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// Which tabs a "pause media" command reaches, what became of each, and the notice it shows.
namespace morvane::MediaPause {

struct Page {
    UUID id;
    std::optional<UUID> window{};
    std::optional<UUID> space{};
    std::optional<UUID> profile{};
    bool loaded = false;
    bool operator==(const Page&) const = default;
};

struct Names {
    std::unordered_set<UUID> windows{}, spaces{}, tabs{};
    bool isEmpty() const { return windows.empty() && spaces.empty() && tabs.empty(); }
    // By tab, or by a window or space the page has.
    bool names(const Page& page) const;
    bool operator==(const Names&) const = default;
};

struct Scope {
    std::optional<Names> only{};
    Names except{};
    // Absent: any profile; an empty inner value: pages without a profile only.
    std::optional<std::optional<UUID>> profile{};

    bool includes(const Page& page) const;
    static const Scope& everything();
    bool operator==(const Scope&) const = default;
};

struct EngineAnswer {
    bool session = false;
    std::int64_t paused = 0;
    std::int64_t resisted = 0;
    bool operator==(const EngineAnswer&) const = default;
};

enum class Outcome { quiet, paused, keptPlaying };

inline constexpr std::chrono::duration<double> checkDelay{1.0};

std::vector<Page> targets(const std::vector<Page>& pages, const Scope& scope);
bool isTarget(const Page& page, const Scope& scope);
Outcome outcome(const std::optional<EngineAnswer>& answer, bool playingBefore, bool playingAfter);

std::string toastText(std::size_t paused, std::size_t keptPlaying);

template <class Item>
struct Report {
    std::vector<Item> paused{};
    std::vector<Item> keptPlaying{};

    void add(Item item, Outcome outcome) {
        if (outcome == Outcome::paused) paused.push_back(std::move(item));
        else if (outcome == Outcome::keptPlaying) keptPlaying.push_back(std::move(item));
    }
    std::string toast() const { return toastText(paused.size(), keptPlaying.size()); }
    bool operator==(const Report&) const = default;
};

}  // namespace morvane::MediaPause
