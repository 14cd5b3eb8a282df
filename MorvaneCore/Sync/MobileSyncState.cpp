/*
 * Saves the sync state as one JSON object and reads it back strictly, with helpers turning ids
 * into keys and keys into ids. An overlong token or tag is the exception: it is dropped and the
 * rest still loads.
 */
#include "MorvaneCore/Sync/MobileSyncState.h"

namespace morvane {

namespace {

template <class V>
Json objectOf(const SyncIDMap<V>& map) {
    Json j = Json::object();
    for (const auto& [id, value] : map) j[id.string()] = value;
    return j;
}

const Json& requireObjectAt(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member) throw JsonDecodingError("missing key \"" + std::string(key) + "\"");
    if (!member->is_object()) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    return *member;
}

UUID keyID(const std::string& key, std::string_view map) {
    auto id = UUID::fromString(key);
    if (!id) throw JsonDecodingError("unreadable id \"" + key + "\" in \"" + std::string(map) + "\"");
    return *id;
}

// One bad id or record throws and so refuses the whole map. Should two keys read as the same id,
// emplace keeps the first and ignores the later one.
SyncIDMap<SyncRecord> recordsAt(const Json& j, std::string_view key) {
    SyncIDMap<SyncRecord> out;
    for (const auto& [text, value] : requireObjectAt(j, key).items()) out.emplace(keyID(text, key), value.get<SyncRecord>());
    return out;
}

bool wellFormed(const SyncBytes& bytes) { return bytes.size() <= MobileSyncState::maxOpaqueBytes; }

}  // namespace

void to_json(Json& j, const MobileSyncState& state) {
    j = Json::object();
    if (state.token) j["token"] = *state.token;
    j["shadow"] = objectOf(state.shadow);
    j["tags"] = objectOf(state.tags);
    j["pending"] = objectOf(state.pending);
    j["prepared"] = state.prepared;
    j["failures"] = state.failures;
    j["local"] = objectOf(state.local);
}

void from_json(const Json& j, MobileSyncState& state) {
    if (!j.is_object()) throw JsonDecodingError("the sync state is not an object");
    // Filled apart and moved into state at the end, so a throw half way leaves the caller's state
    // as it was.
    MobileSyncState out;
    out.token = jsonRequireIfPresent<std::string>(j, "token");
    if (out.token && !wellFormed(*out.token)) out.token.reset();
    out.shadow = recordsAt(j, "shadow");
    for (const auto& [text, value] : requireObjectAt(j, "tags").items()) {
        auto tag = jsonDecode<std::string>(value);
        if (!tag) throw JsonDecodingError("unreadable tag in \"tags\"");
        // A tag of 4096 bytes still passes and one of 4097 does not; a record under the same id
        // stays, without its tag.
        if (wellFormed(*tag)) out.tags.emplace(keyID(text, "tags"), std::move(*tag));
    }
    out.pending = recordsAt(j, "pending");
    out.prepared = jsonRequire<bool>(j, "prepared");
    out.failures = jsonRequire<std::int64_t>(j, "failures");
    out.local = recordsAt(j, "local");
    state = std::move(out);
}

}  // namespace morvane
