#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The phone's list of finished (and failed) downloads, newest first.
struct MobileDownloads {
    struct Item {
        UUID id;
        std::string name;    // the file's name in the Downloads folder
        std::string source;  // the address it came from
        Date date;
        std::int64_t bytes = 0;
        bool failed = false;
        bool byAgent = false;
        std::optional<UUID> profileID;
        bool operator==(const Item&) const = default;
    };
    enum class Opening { walletPass, preview };
    struct Group {
        std::string title;
        std::vector<Item> items;
        bool operator==(const Group&) const = default;
    };

    std::vector<Item> items;

    void add(Item item) { items.insert(items.begin(), std::move(item)); }
    void remove(const std::set<UUID>& ids);
    void clear() { items.clear(); }
    // Removes the items of that profile; none matches only items without a profile.
    void clear(const std::optional<UUID>& profile);
    MobileDownloads forProfile(const std::optional<UUID>& profile) const;
    // Items whose name or source holds the trimmed text in any case; all for an empty text.
    std::vector<Item> shown(std::string_view matching) const;
    // "Today", "Earlier this week", "Older", leaving out empty groups.
    std::vector<Group> grouped(Date now, const Calendar& calendar) const;

    // Slashes and colons become "_", leading dots go; "Download" when nothing is left.
    static std::string safeName(std::string_view suggested);
    // The safe name, or "name 2.ext", "name 3.ext", … when it is taken.
    static std::string freeName(std::string_view suggested, const std::set<std::string, std::less<>>& taken);
    // "example.com · 2.1 MB"
    static std::string detail(const Item& item);
    // "2.1 MB · example.com · saved by Morvane", or the failure line.
    static std::string padDetail(const Item& item);
    static Opening opening(std::string_view name);
    // The host of an address without a leading "www."; empty when there is none.
    static std::string host(std::string_view source);

    bool operator==(const MobileDownloads&) const = default;
};

// "items" always written; an item that cannot be read fails the whole list.
void to_json(nlohmann::json& j, const MobileDownloads& downloads);
void from_json(const nlohmann::json& j, MobileDownloads& downloads);
void to_json(nlohmann::json& j, const MobileDownloads::Item& item);
void from_json(const nlohmann::json& j, MobileDownloads::Item& item);

// One download in progress on the phone.
struct MobileDownloadProgress {
    struct Failed {
        double at = 0;  // fraction done when the connection dropped
        bool operator==(const Failed&) const = default;
    };
    struct Running {
        bool operator==(const Running&) const = default;
    };
    struct Paused {
        bool operator==(const Paused&) const = default;
    };
    struct Finished {
        bool operator==(const Finished&) const = default;
    };
    using State = std::variant<Failed, Running, Paused, Finished>;

    UUID id;
    std::string name;
    std::string source;
    std::int64_t received = 0;
    std::optional<std::int64_t> expected;
    Date started;
    State state = Running{};
    bool byAgent = false;

    std::optional<double> fraction() const;
    std::string detail(Date now) const;
    // The overall fraction of the running downloads with an announced size; none hides the ring.
    static std::optional<double> ring(const std::vector<MobileDownloadProgress>& downloads);
    // "1.2 of 2.1 MB"
    static std::string of(std::int64_t received, std::int64_t expected);
    static std::string timeLeft(double seconds);

    bool operator==(const MobileDownloadProgress&) const = default;
};

}  // namespace morvane
