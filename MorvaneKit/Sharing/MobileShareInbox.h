#pragma once
#include <array>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

// Links shared into the phone edition wait here until the application takes them: one small
// file that every process of the edition reads and writes, one update at a time.
namespace morvane {

struct MobileShareInbox {
    enum class Destination { tabs, favorites };
    static constexpr std::array<Destination, 2> allDestinations{Destination::tabs, Destination::favorites};
    static std::string_view id(Destination d) { return d == Destination::tabs ? "tabs" : "favorites"; }  // the stored text
    static std::string_view label(Destination d) { return d == Destination::tabs ? "iPhone Tabs" : "iPhone Favorites"; }
    static std::string_view symbol(Destination d) { return d == Destination::tabs ? "square.on.square" : "pin.fill"; }

    // A phone destination, or the id of a Mac space.
    using Place = std::variant<Destination, UUID>;

    struct Item {
        std::string url;  // as given
        std::string title;
        Destination destination = Destination::tabs;  // tabs for a Mac space
        std::optional<UUID> spaceID;
        Date savedAt{};
        Place place() const { return spaceID ? Place(*spaceID) : Place(destination); }
        bool operator==(const Item&) const = default;
    };

    struct MacSpace {
        UUID id;
        std::string title;
        std::string emoji;
        std::optional<std::string> symbol;
        bool operator==(const MacSpace&) const = default;
    };

    static constexpr std::string_view appGroup = "group.com.quilby.morvane";
    static constexpr std::string_view fileName = "share-inbox.json";
    static constexpr std::size_t limit = 50;
    // The file sits in a folder other programs write: a larger one is not read (and is moved aside).
    static constexpr std::size_t fileLimit = 4 * 1024 * 1024;

    std::vector<Item> items;  // oldest first
    Destination lastDestination = Destination::tabs;
    std::optional<UUID> lastSpaceID;
    std::vector<MacSpace> macSpaces;

    // Keeps an http or https link with a host, replacing the same text sent to the same place,
    // dropping the oldest past the limit. False, and nothing changed, for any other address.
    bool save(const std::string& url, const std::string& title, const Place& place, Date at);
    std::vector<Item> take();
    std::vector<Item> take(const std::function<bool(const Item&)>& test);
    Place lastPlace() const;

    struct Read;
    // Lenient at the top level: a key that does not read takes its default, and `whole` says so.
    static std::expected<Read, std::string> read(std::string_view text);
    std::string encode() const;  // compact, keys sorted, dates to the second in UTC

    // The folder the phone edition's processes share, under the user's data folder.
    static std::filesystem::path sharedFolder();

    // Reads the inbox in `folder`, lets `body` change it, and writes it back when it changed,
    // all under an exclusive lock beside the file. The body's result only once the change is
    // on disk: an error when the lock or the write failed. A file that did not read whole is
    // kept aside before anything replaces it.
    template <class Body>
    static auto update(const std::filesystem::path& folder, Body&& body) -> std::expected<std::invoke_result_t<Body, MobileShareInbox&>, std::string> {
        using R = std::invoke_result_t<Body, MobileShareInbox&>;
        if constexpr (std::is_void_v<R>) {
            return updating(folder, [&](MobileShareInbox& inbox) { body(inbox); });
        } else {
            std::optional<R> result;
            auto done = updating(folder, [&](MobileShareInbox& inbox) { result.emplace(body(inbox)); });
            if (!done) return std::unexpected(done.error());
            return std::move(*result);
        }
    }

    bool operator==(const MobileShareInbox&) const = default;

private:
    static std::expected<void, std::string> updating(const std::filesystem::path& folder, const std::function<void(MobileShareInbox&)>& body);
};

struct MobileShareInbox::Read {
    MobileShareInbox inbox;
    bool whole = true;  // false when some key was there but did not read
};

}  // namespace morvane
