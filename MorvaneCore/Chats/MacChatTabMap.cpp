#include "MorvaneCore/Chats/MacChatTabMap.h"

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

namespace {

template <class Value, class Read>
std::optional<std::map<UUID, Value>> alternating(const Json& object, std::string_view key, Read read) {
    const Json* list = jsonMember(object, key);
    if (!list || !list->is_array() || list->size() % 2 != 0) return std::nullopt;
    std::map<UUID, Value> out;
    for (std::size_t i = 0; i < list->size(); i += 2) {
        const Json& k = (*list)[i];
        auto id = k.is_string() ? UUID::fromString(k.get_ref<const std::string&>()) : std::nullopt;
        auto value = read((*list)[i + 1]);
        if (!id || !value) return std::nullopt;
        out.insert_or_assign(*id, std::move(*value));
    }
    return out;
}

}  // namespace

std::optional<MacChatTabMap> MacChatTabMap::decode(std::string_view bytes) {
    auto json = parseJson(bytes);
    if (!json || !json->is_object()) return std::nullopt;
    auto sessions = alternating<UUID>(*json, "sessions", [](const Json& v) {
        return v.is_string() ? UUID::fromString(v.get_ref<const std::string&>()) : std::nullopt;
    });
    auto panels = alternating<bool>(*json, "panels", [](const Json& v) { return jsonDecode<bool>(v); });
    if (!sessions || !panels) return std::nullopt;
    return MacChatTabMap{std::move(*sessions), std::move(*panels)};
}

std::string MacChatTabMap::encoded() const {
    Json s = Json::array(), p = Json::array();
    for (const auto& [tab, chat] : sessions) {
        s.push_back(tab.string());
        s.push_back(chat.string());
    }
    for (const auto& [tab, flag] : panels) {
        p.push_back(tab.string());
        p.push_back(flag);
    }
    return encodeJson(Json{{"panels", std::move(p)}, {"sessions", std::move(s)}});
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
