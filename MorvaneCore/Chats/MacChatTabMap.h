#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Which chat each tab shows, as the chats folder's tabs.json keeps it. Both maps have UUID
// keys and so are written the platform's way, as arrays alternating key and value:
// {"panels":[],"sessions":["<tab>","<chat>",...]}. `panels` is always written empty.
struct MacChatTabMap {
    std::map<UUID, UUID> sessions;
    std::map<UUID, bool> panels;

    static constexpr std::string_view fileName = "tabs.json";

    // None unless both keys hold arrays of the right form (an object, an odd length or an
    // element of the wrong kind rejects the whole text).
    static std::optional<MacChatTabMap> decode(std::string_view bytes);
    std::string encoded() const;

    // The map in <chats folder>/tabs.json: empty when the file is missing or cannot be read;
    // a file that is there but not a map is moved aside, never written over.
    static MacChatTabMap load(const std::filesystem::path& chatsFolder);
    // Written whole and atomically; false when it could not be.
    bool save(const std::filesystem::path& chatsFolder) const;

    bool operator==(const MacChatTabMap&) const = default;
};

}  // namespace morvane
