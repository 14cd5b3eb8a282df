#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// Pin and unpin wishes a phone leaves for the desktop: one request file per phone in the shared
// sync folder, which the desktop plans against its own sidebar document. The files come from
// other devices, so they are read strictly and their names are checked before any is opened.
namespace morvane {

struct PhonePins {
    static constexpr std::int64_t currentVersion = 1;
    // Ages are exact seconds, not calendar days.
    static constexpr std::chrono::seconds lifetime{2'592'000};    // 30 days: older requests do nothing
    static constexpr std::chrono::seconds remembered{5'184'000};  // 60 days: a handled id is kept
    static constexpr std::string_view filePrefix = "phone-pins-";

    struct Request {
        enum class Action { pin, unpin };
        UUID id;
        Action action = Action::pin;
        Date createdAt{};
        std::optional<std::string> url;
        std::optional<std::string> title;
        std::optional<UUID> spaceID;
        std::optional<UUID> folderID;  // none for the top of the space's pinned area
        std::optional<UUID> tabID;  // the desktop tab an unpin removes

        static Request pin(UUID id, std::string url, std::string title, UUID spaceID, std::optional<UUID> folderID, Date at);
        static Request unpin(UUID id, UUID tabID, Date at);
        bool operator==(const Request&) const = default;
    };

    struct Add {
        SidebarItem item;
        bool operator==(const Add&) const = default;
    };
    struct Unpin {
        UUID tabID;
        bool operator==(const Unpin&) const = default;
    };
    using Step = std::variant<Add, Unpin>;

    struct Plan {
        std::vector<Step> steps;
        std::vector<UUID> handled;  // every request taken into account, in order, once
        bool operator==(const Plan&) const = default;
    };

    using Lookup = std::unordered_map<UUID, const SidebarItem*>;  // the first item of each id
    using HandledList = std::map<UUID, Date>;  // request id -> when first handled

    std::int64_t version = currentVersion;
    std::vector<Request> requests;

    // A file whose top level, version or request list is malformed gives an error and no
    // requests; a malformed request is left out.
    static std::expected<PhonePins, std::string> decode(std::string_view text);
    std::string encode() const;

    // Whether an address may be pinned on the desktop: http or https with a host.
    static bool isPinnable(std::string_view url);

    // Records the user's pin of a page in one place, or its unpin when `existing` names the
    // desktop tab that pins it there. Returns whether the page is now pinned there.
    bool toggle(const std::string& url, const std::string& title, const UUID& spaceID, const std::optional<UUID>& folderID,
                const std::optional<UUID>& existing, Date now);

    // This device's file, named after a stable id of it: a device's own name may hold
    // characters that the readers refuse or that lead out of the folder.
    static std::string fileName(const UUID& device);
    // A name the desktop takes as a request file: the prefix, 1 to 64 of [A-Za-z0-9-], ".json".
    static bool isFileName(std::string_view name);
    // The request file a cloud placeholder (".<name>.icloud") stands for.
    static std::optional<std::string> placeholderFileName(std::string_view placeholder);

    // The steps the requests ask of the document, skipping handled ids, repeats and requests
    // older than `lifetime`; each request is planned against the document as changed so far.
    static Plan plan(const std::vector<Request>& requests, const SidebarDocument& document, const std::unordered_set<UUID>& handled, Date now);
    static void apply(const Step& step, SidebarDocument& document);
    // The ordinary space in whose pinned area the tab lies.
    static std::optional<UUID> pinnedPlace(const UUID& tab, const SidebarDocument& document);
    // The nearest container above an item, looking at most 64 ancestors up.
    static std::optional<UUID> container(const UUID& above, const Lookup& items);
    static Lookup lookup(const SidebarDocument& document);

    // The handled list with `listed` merged in (the earlier date wins), `adding` dated now when
    // new, and entries older than `remembered` dropped.
    static HandledList handledList(HandledList current, const std::vector<UUID>& adding, const HandledList& listed, Date now);

    // This file's requests the desktop has yet to show: not handled, not too old, and for a pin,
    // not yet in the synced document.
    std::vector<Request> pending(const std::optional<SidebarDocument>& document, const std::unordered_set<UUID>& handled, Date now) const;
    // The synced document as it will look once the desktop has applied the pending requests.
    SidebarDocument applied(const SidebarDocument& document, const std::unordered_set<UUID>& handled, Date now) const;

    bool operator==(const PhonePins&) const = default;
};

template <>
struct RawNames<PhonePins::Request::Action> {
    static constexpr std::array<std::string_view, 2> names{"pin", "unpin"};
};

}  // namespace morvane
