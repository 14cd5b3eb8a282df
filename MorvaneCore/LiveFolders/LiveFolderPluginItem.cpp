/*
 * Checks plug-in items and converts them, with their labels and task counts, to and from JSON.
 * Reading is strict about what an item needs and forgiving about decorations: a missing id, url or
 * title throws, while a bad update date or task count is dropped and the item survives. Decoding
 * checks the shape of the data, whereas validate() checks that the entry can be used as a web
 * link.
 */
#include "MorvaneCore/LiveFolders/LiveFolderPluginItem.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/LiveFolders/LiveFolderDate.h"

namespace morvane {

bool LiveFolderPluginItem::isSoundEntry(std::string_view id, std::string_view title, std::string_view url) {
    if (id.empty() || title.empty()) return false;
    auto parsed = URL::parse(url);
    if (!parsed) return false;
    // Limits items to web links; another scheme, such as "file:", is refused.
    if (!parsed->hasScheme("http") && !parsed->hasScheme("https")) return false;
    if (!parsed->host()) return false;
    return !parsed->user() && !parsed->password();
}

// from_json does not run this check, so an item that decoded well can still fail here.
std::expected<void, LiveFolderPluginError> LiveFolderPluginItem::validate() const {
    if (!isSoundEntry(id, title, url)) return std::unexpected(LiveFolderPluginError::invalidManifest("Invalid folder item"));
    return {};
}

void to_json(Json& j, const LiveFolderPluginItem::Details::Label& label) {
    j = Json{{"name", label.name}};
    jsonSetIfPresent(j, "color", label.color);
}

void from_json(const Json& j, LiveFolderPluginItem::Details::Label& label) {
    label.name = jsonRequire<std::string>(j, "name");
    // Trimming is for the test alone; an accepted name keeps its surrounding spaces.
    if (Text::trimmingWhitespaceAndNewlines(label.name).empty()) throw JsonDecodingError("Empty label");
    label.color = jsonOptional<std::string>(j, "color");
}

void to_json(Json& j, const LiveFolderPluginItem::Details::Tasks& tasks) {
    j = Json{{"done", tasks.done}, {"total", tasks.total}};
}

void from_json(const Json& j, LiveFolderPluginItem::Details::Tasks& tasks) {
    tasks.done = jsonRequire<std::int64_t>(j, "done");
    tasks.total = jsonRequire<std::int64_t>(j, "total");
    // 0 of 0 is allowed and 3 of 2 is not. When read as part of the details, the throw costs the
    // tasks and nothing else.
    if (tasks.done < 0 || tasks.total < 0 || tasks.done > tasks.total) throw JsonDecodingError("Invalid task counts");
}

void to_json(Json& j, const LiveFolderPluginItem::Details& details) {
    j = Json::object();
    jsonSetIfPresent(j, "draft", details.draft);
    jsonSetIfPresent(j, "commentCount", details.commentCount);
    jsonSetIfPresent(j, "labels", details.labels);
    jsonSetIfPresent(j, "tasks", details.tasks);
}

void from_json(const Json& j, LiveFolderPluginItem::Details& details) {
    // Starts from empty, so a member skipped below stays unset and does not keep an old value.
    details = {};
    details.draft = jsonOptional<bool>(j, "draft");
    // A negative count is dropped without failing the details; 0 is kept.
    if (auto count = jsonOptional<std::int64_t>(j, "commentCount"); count && *count >= 0) details.commentCount = count;
    if (const Json* labels = jsonMember(j, "labels"); labels && labels->is_array())
        details.labels = decodeLenientList<LiveFolderPluginItem::Details::Label>(*labels);
    // Read by hand: clang takes the nested record for one the JSON library cannot construct.
    if (const Json* tasks = jsonMember(j, "tasks"); tasks && !tasks->is_null()) {
        try {
            // Decoded into a local first, so a throw halfway leaves details.tasks unset, not half
            // filled.
            LiveFolderPluginItem::Details::Tasks read;
            from_json(*tasks, read);
            details.tasks = read;
        } catch (const std::exception&) {
        }
    }
}

void to_json(Json& j, const LiveFolderPluginItem& item) {
    j = Json{{"id", item.id}, {"url", item.url}, {"title", item.title}};
    jsonSetIfPresent(j, "subtitle", item.subtitle);
    jsonSetIfPresent(j, "group", item.group);
    // Dates go through LiveFolderDate, which keeps whole seconds, so a fraction of a second is
    // lost on writing.
    if (item.createdAt) j["createdAt"] = LiveFolderDate::written(*item.createdAt);
    if (item.updatedAt) j["updatedAt"] = LiveFolderDate::written(*item.updatedAt);
    jsonSetIfPresent(j, "revision", item.revision);
    jsonSetIfPresent(j, "details", item.details);
}

void from_json(const Json& j, LiveFolderPluginItem& item) {
    item.id = jsonRequire<std::string>(j, "id");
    item.url = jsonRequire<std::string>(j, "url");
    item.title = jsonRequire<std::string>(j, "title");
    item.subtitle = jsonRequireIfPresent<std::string>(j, "subtitle");
    item.group = jsonRequireIfPresent<std::string>(j, "group");
    // Outside the try below: an unreadable creation date fails the whole item, while a missing or
    // null one is accepted.
    item.createdAt = LiveFolderDate::readIfPresent(j, "createdAt");
    try {
        item.updatedAt = LiveFolderDate::readIfPresent(j, "updatedAt");
    } catch (const std::exception&) {
        item.updatedAt = std::nullopt;  // a decoration: dropped when it cannot be read
    }
    item.revision = jsonOptional<std::string>(j, "revision");
    // Cleared first, so an item being reused loses its old details when the JSON has none or holds
    // something other than an object there.
    item.details = std::nullopt;
    if (const Json* details = jsonMember(j, "details"); details && details->is_object())
        item.details = details->get<LiveFolderPluginItem::Details>();
}

}  // namespace morvane
