/*
 * Reads chat summaries by two routes and then decides which chat belongs where. A JSON value
 * already built goes through from_json, which throws on bad input, while raw file bytes go through
 * summary, which streams them past a SAX reader and answers with nullopt. The reader only records
 * what it saw, and summary judges those records once parsing has ended. The remaining functions
 * are pure rules over lists of summaries: chats filters by belongs and sorts, last builds on
 * chats, and shown takes a result such as last gives as its fallback.
 */
#include "MorvaneCore/Chats/MobileAgentChats.h"

#include <algorithm>

#include "MorvaneCore/Foundation/ISO8601.h"

namespace morvane::MobileAgentChats {

// The date is written through ISO8601::text and read back through ISO8601::date in from_json, so
// the two have to agree on the format.
void to_json(Json& j, const Summary& summary) {
    j = Json{{"id", summary.id}, {"title", summary.title}, {"updatedAt", ISO8601::text(summary.updatedAt)}};
    jsonSetIfPresent(j, "profileID", summary.profileID);
    jsonSetIfPresent(j, "isTask", summary.isTask);
}

// Fills the summary member by member, so a throw halfway leaves it partly overwritten.
void from_json(const Json& j, Summary& summary) {
    if (!j.is_object()) throw JsonDecodingError("a chat summary must be an object");
    summary.id = jsonRequire<UUID>(j, "id");
    summary.title = jsonRequire<std::string>(j, "title");
    auto date = ISO8601::date(jsonRequire<std::string>(j, "updatedAt"));
    if (!date) throw JsonDecodingError("\"updatedAt\" is not a date");
    summary.updatedAt = *date;
    summary.profileID = jsonRequireIfPresent<UUID>(j, "profileID");
    summary.isTask = jsonRequireIfPresent<bool>(j, "isTask");
}

namespace {

// Keeps the top-level members a summary needs and checks that the rest is JSON, without
// building the rest: chat files are mostly turns and model messages.
class SummaryReader : public nlohmann::json_sax<Json> {
public:
    enum class Field { none, id, title, updatedAt, profileID, isTask };
    // The starting kind `absent` is what tells a missing key from an explicit null or a value of
    // the wrong type, and summary relies on that once parsing is over.
    struct Value {
        enum class Kind { absent, null, string, boolean, other } kind = Kind::absent;
        std::string text;
        bool flag = false;
    };
    // One record for each wanted key. A key that occurs twice keeps its later value, since every
    // value at depth 1 overwrites the record.
    Value id, title, updatedAt, profileID, isTask;
    bool topIsObject = false;

    bool null() override { return scalar({Value::Kind::null, {}, false}); }
    bool boolean(bool v) override { return scalar({Value::Kind::boolean, {}, v}); }
    bool number_integer(number_integer_t) override { return scalar({Value::Kind::other, {}, false}); }
    bool number_unsigned(number_unsigned_t) override { return scalar({Value::Kind::other, {}, false}); }
    bool number_float(number_float_t, const string_t&) override { return scalar({Value::Kind::other, {}, false}); }
    // Copies the text only for a wanted top-level key. Other strings, such as long message texts,
    // pass on an empty Value that scalar discards, though scalar still rejects a string standing
    // alone at depth 0.
    bool string(string_t& v) override {
        if (depth_ == 1 && current_ != Field::none) return scalar({Value::Kind::string, v, false});
        return scalar({});
    }
    bool binary(binary_t&) override { return scalar({Value::Kind::other, {}, false}); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    // Only keys of the outermost object choose a record. In {"turns":[{"id":"x"}],"id":"y"} the
    // inner "id" arrives at depth 3 and is passed over, so the record ends up holding "y".
    bool key(string_t& name) override {
        if (depth_ == 1) {
            current_ = name == "id"          ? Field::id
                       : name == "title"     ? Field::title
                       : name == "updatedAt" ? Field::updatedAt
                       : name == "profileID" ? Field::profileID
                       : name == "isTask"    ? Field::isTask
                                             : Field::none;
        }
        return true;
    }
    // Returning false makes sax_parse report failure, which summary turns into nullopt.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Maps the key last seen at depth 1 to its record, or to null when the summary has no use for
    // that key.
    Value* slot() {
        switch (current_) {
            case Field::id: return &id;
            case Field::title: return &title;
            case Field::updatedAt: return &updatedAt;
            case Field::profileID: return &profileID;
            case Field::isTask: return &isTask;
            case Field::none: return nullptr;
        }
        return nullptr;
    }
    // Depth 1 is always inside the top object, because open refuses a top-level array. Returning
    // false ends the parse, while deeper values are accepted and dropped.
    bool scalar(Value value) {
        if (depth_ == 0) return false;  // a lone value is no chat
        if (depth_ == 1)
            if (Value* s = slot()) *s = std::move(value);
        return true;
    }
    bool open(bool object) {
        if (depth_ == 0) {
            if (!object) return false;
            topIsObject = true;
        } else if (depth_ == 1) {
            // An object or array under a wanted key is recorded as `other`, so {"title":[]} is
            // later refused as a wrong type and not taken for a missing title.
            if (Value* s = slot()) *s = {Value::Kind::other, {}, false};
        }
        // Raised only after the checks above, which need the depth at which the container itself
        // stands.
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    // The number of containers now open: 0 before the top object, 1 among its own members.
    int depth_ = 0;
    // Keeps its value while a nested container is read. That does no harm, because scalar and open
    // use it only at depth 1, where a new key comes before the next value.
    Field current_ = Field::none;
};

}  // namespace

std::optional<Summary> summary(std::string_view bytes) {
    SummaryReader reader;
    bool ok = false;
    try {
        // sax_parse reads to the end of the input, so a truncated file, or one with text after the
        // closing brace, fails even when every wanted key was already seen.
        ok = Json::sax_parse(bytes.begin(), bytes.end(), &reader);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!ok || !reader.topIsObject) return std::nullopt;
    using Kind = SummaryReader::Value::Kind;
    if (reader.id.kind != Kind::string || reader.title.kind != Kind::string || reader.updatedAt.kind != Kind::string) return std::nullopt;
    auto id = UUID::fromString(reader.id.text);
    auto date = ISO8601::date(reader.updatedAt.text);
    if (!id || !date) return std::nullopt;
    // The title can be moved out because the reader is local and its title is not read again.
    Summary out{*id, std::move(reader.title.text), *date, std::nullopt, std::nullopt};
    switch (reader.profileID.kind) {
        case Kind::absent: case Kind::null: break;
        case Kind::string:
            // A profile text that is no UUID fails the whole summary. Leaving the profile empty
            // instead would list the chat among those without a profile.
            out.profileID = UUID::fromString(reader.profileID.text);
            if (!out.profileID) return std::nullopt;
            break;
        default: return std::nullopt;
    }
    // Only true and false count here, so a 0 or 1 fails the summary, while null reads the same as
    // a missing key.
    switch (reader.isTask.kind) {
        case Kind::absent: case Kind::null: break;
        case Kind::boolean: out.isTask = reader.isTask.flag; break;
        default: return std::nullopt;
    }
    return out;
}

bool belongs(const std::optional<UUID>& chatProfile, const std::optional<UUID>& to) { return chatProfile == to; }
bool showsRun(const std::optional<UUID>& runProfile, const std::optional<UUID>& in) { return runProfile == in; }
bool runMayUse(const std::optional<UUID>& tabProfile, const std::optional<UUID>& runProfile) { return tabProfile == runProfile; }

std::vector<Summary> chats(const std::vector<Summary>& all, const std::optional<UUID>& profile) {
    std::vector<Summary> out;
    for (const auto& s : all)
        if (belongs(s.profileID, profile)) out.push_back(s);
    // Chats with equal dates keep their order from `all`, so the list does not shuffle between
    // calls.
    std::stable_sort(out.begin(), out.end(), [](const Summary& a, const Summary& b) { return a.updatedAt > b.updatedAt; });
    return out;
}

// A remembered chat counts only while it is still in this profile's list, so an id that was
// deleted or belongs to another profile falls through to the newest chat. With no chats in the
// profile there is no answer.
std::optional<UUID> last(const std::optional<UUID>& profile, const std::vector<Summary>& all, const std::optional<UUID>& remembered) {
    auto mine = chats(all, profile);
    if (remembered && std::any_of(mine.begin(), mine.end(), [&](const Summary& s) { return s.id == *remembered; })) return remembered;
    if (mine.empty()) return std::nullopt;
    return mine.front().id;
}

// The tab's own chat wins as long as it belongs to the profile. `last` is used only when the
// profile has just changed, so a tab without a matching chat otherwise starts fresh even if the
// profile has earlier chats.
Shown shown(const std::optional<TabChat>& tabChat, const std::optional<UUID>& profile, bool profileChanged, const std::optional<UUID>& last) {
    if (tabChat && belongs(tabChat->profile, profile)) return Shown::showing(tabChat->id);
    if (profileChanged && last) return Shown::showing(*last);
    return Shown::fresh();
}

// The profile is a plain UUID, and an empty optional never equals a value, so chats without a
// profile are never picked for removal.
std::vector<UUID> removedWith(UUID profile, const std::vector<Summary>& all) {
    std::vector<UUID> out;
    for (const auto& s : all)
        if (s.profileID == profile) out.push_back(s.id);
    return out;
}

std::string countLabel(std::int64_t count) { return count == 1 ? "1 agent chat" : std::to_string(count) + " agent chats"; }

}  // namespace morvane::MobileAgentChats
