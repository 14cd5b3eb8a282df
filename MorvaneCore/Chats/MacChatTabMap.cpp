/*
 * Turns the tab-to-chat map into JSON text and back, and keeps it in one file inside the chats
 * folder. Loading reads the bytes and passes them to decode; saving passes the text from encoded
 * to an atomic write. Bytes that decode refuses still give the caller of load a usable, empty map.
 */
#include "MorvaneCore/Chats/MacChatTabMap.h"

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUIDMapJson.h"

namespace morvane {

std::optional<MacChatTabMap> MacChatTabMap::decode(std::string_view bytes) {
    auto json = parseJson(bytes);
    if (!json || !json->is_object()) return std::nullopt;
    const Json* sessionList = jsonMember(*json, "sessions");
    const Json* panelList = jsonMember(*json, "panels");
    // Both keys must be there: {"sessions":[]} without "panels" gives none, and load then moves
    // the file aside.
    if (!sessionList || !panelList) return std::nullopt;
    auto sessions = decodeUUIDMap<UUID>(*sessionList);
    auto panels = decodeUUIDMap<bool>(*panelList);
    if (!sessions || !panels) return std::nullopt;
    return MacChatTabMap{std::move(*sessions), std::move(*panels)};
}

std::string MacChatTabMap::encoded() const {
    return encodeJson(Json{{"panels", encodeUUIDMap(panels)}, {"sessions", encodeUUIDMap(sessions)}});
}

MacChatTabMap MacChatTabMap::load(const std::filesystem::path& chatsFolder) {
    auto file = chatsFolder / fileName;
    auto bytes = readFile(file);
    if (!bytes) return {};
    auto map = decode(*bytes);
    if (!map) {
        (void)moveAside(file);
        return {};
    }
    return std::move(*map);
}

bool MacChatTabMap::save(const std::filesystem::path& chatsFolder) const {
    return writeFileAtomically(chatsFolder / fileName, encoded()).has_value();
}

}  // namespace morvane
