/*
 * Turns pin and unpin wishes into changes of a sidebar document. toggle queues requests, encode
 * and decode carry them through a file, and plan sorts them by time and works out steps, which
 * apply then makes. An added item carries the id of its request, and much rests on that: a
 * repeated pin finds its item and does nothing, pending drops pins already shown, and toggle can
 * withdraw a queued pin. Planning works on a copy held by Working, so Working::apply and
 * PhonePins::apply must keep the same effect.
 */
#include "MorvaneCore/MobileSpaces/PhonePins.h"

#include <algorithm>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

using Request = PhonePins::Request;

Request Request::pin(UUID id, std::string url, std::string title, UUID spaceID, std::optional<UUID> folderID, Date at) {
    // The braces fill Request's fields in declaration order. Swapping two fields of one type
    // there, such as url and title, would still compile and mix them up here.
    return {id, Action::pin, at, std::move(url), std::move(title), spaceID, folderID, std::nullopt};
}

Request Request::unpin(UUID id, UUID tabID, Date at) {
    return {id, Action::unpin, at, std::nullopt, std::nullopt, std::nullopt, std::nullopt, tabID};
}

// MARK: the file

namespace {

// A pin without an address or space, or an unpin without a tabID, still becomes a request here;
// plan counts it as handled and makes no step for it. An exception from any member drops this
// request alone, and decode goes on with the next.
std::optional<Request> readRequest(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    try {
        Request r;
        r.id = jsonRequire<UUID>(j, "id");
        auto action = enumFromRaw<Request::Action>(jsonRequire<std::string>(j, "action"));
        auto created = ISO8601::date(jsonRequire<std::string>(j, "createdAt"));
        if (!action || !created) return std::nullopt;
        r.action = *action;
        r.createdAt = *created;
        r.url = jsonRequireIfPresent<std::string>(j, "url");
        r.title = jsonRequireIfPresent<std::string>(j, "title");
        r.spaceID = jsonRequireIfPresent<UUID>(j, "spaceID");
        r.folderID = jsonRequireIfPresent<UUID>(j, "folderID");
        r.tabID = jsonRequireIfPresent<UUID>(j, "tabID");
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isAlphanumericOrHyphen(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The limit itself is still in time: a request exactly 30 days old is planned, one a second older
// is not. A date ahead of now gives a negative age and is never too old.
bool tooOld(Date createdAt, Date now, std::chrono::seconds limit) { return now - createdAt > limit; }

}  // namespace

std::expected<PhonePins, std::string> PhonePins::decode(std::string_view text) {
    auto j = parseJson(text);
    if (!j) return std::unexpected("The pin request file is not JSON.");
    if (!j->is_object()) return std::unexpected("The pin request file does not hold an object.");
    PhonePins out;
    if (const Json* v = jsonMember(*j, "version"); v && !v->is_null()) {
        auto version = jsonDecode<std::int64_t>(*v);
        if (!version) return std::unexpected("The pin request file's version is not a whole number.");
        out.version = *version;
    }
    if (const Json* list = jsonMember(*j, "requests"); list && !list->is_null()) {
        if (!list->is_array()) return std::unexpected("The pin request file's requests are not a list.");
        for (const Json& element : *list)
            if (auto request = readRequest(element)) out.requests.push_back(std::move(*request));
    }
    return out;
}

std::string PhonePins::encode() const {
    OrderedJson list = OrderedJson::array();
    for (const Request& r : requests) {
        OrderedJson o;
        o["id"] = r.id.string();
        o["action"] = rawValue(r.action);
        o["createdAt"] = ISO8601::text(r.createdAt);
        if (r.url) o["url"] = *r.url;
        if (r.title) o["title"] = *r.title;
        if (r.spaceID) o["spaceID"] = r.spaceID->string();
        if (r.folderID) o["folderID"] = r.folderID->string();
        if (r.tabID) o["tabID"] = r.tabID->string();
        list.push_back(std::move(o));
    }
    OrderedJson file;
    file["version"] = version;
    file["requests"] = std::move(list);
    return encodeJson(file);
}

bool PhonePins::isPinnable(std::string_view url) {
    auto parsed = URL::parse(url);
    return parsed && (parsed->hasScheme("http") || parsed->hasScheme("https")) && parsed->host();
}

bool PhonePins::toggle(const std::string& url, const std::string& title, const UUID& spaceID, const std::optional<UUID>& folderID,
                       const std::optional<UUID>& existing, Date now) {
    if (!existing) {
        requests.push_back(Request::pin(UUID::random(), url, title, spaceID, folderID, now));
        return true;
    }
    // The tab may come from a pin in this list. Dropping that pin is not enough if the desktop has
    // already applied it, so an unpin is queued as well; if the pin was never applied, plan finds
    // no such tab and makes no step.
    std::erase_if(requests, [&](const Request& r) { return r.id == *existing && r.action == Request::Action::pin; });
    const bool queued = std::ranges::any_of(requests, [&](const Request& r) { return r.action == Request::Action::unpin && r.tabID == existing; });
    if (!queued) requests.push_back(Request::unpin(UUID::random(), *existing, now));
    return false;
}

std::string PhonePins::fileName(const UUID& device) { return std::string(filePrefix) + device.string() + ".json"; }

bool PhonePins::isFileName(std::string_view name) {
    constexpr std::string_view suffix = ".json";
    // The size test guards the subtraction below, which would wrap round for a shorter name. For
    // "phone-pins-ab.json", 18 - 11 - 5 leaves the 2 characters "ab".
    if (!name.starts_with(filePrefix) || !name.ends_with(suffix) || name.size() < filePrefix.size() + suffix.size()) return false;
    const std::string_view device = name.substr(filePrefix.size(), name.size() - filePrefix.size() - suffix.size());
    return !device.empty() && device.size() <= 64 && std::ranges::all_of(device, isAlphanumericOrHyphen);
}

std::optional<std::string> PhonePins::placeholderFileName(std::string_view placeholder) {
    constexpr std::string_view suffix = ".icloud";
    // One dot cannot serve both ends: ".icloud" passes the first two tests, but its 7 characters
    // fall short of the 8 needed.
    if (!placeholder.starts_with('.') || !placeholder.ends_with(suffix) || placeholder.size() < 1 + suffix.size()) return std::nullopt;
    const std::string_view name = placeholder.substr(1, placeholder.size() - 1 - suffix.size());
    if (!isFileName(name)) return std::nullopt;
    return std::string(name);
}

// MARK: planning

PhonePins::Lookup PhonePins::lookup(const SidebarDocument& document) {
    Lookup out;
    out.reserve(document.items.size());
    // emplace leaves an existing entry alone, so the first item of a repeated id wins, as in
    // Working::find and apply. The pointers lead into document.items and hold only while that
    // vector is unchanged.
    for (const SidebarItem& item : document.items) out.emplace(item.id, &item);
    return out;
}

namespace {

// Climbs by parentID from the item's parent, so a container passed in is not its own answer. The
// first container met ends the search, whatever its kind. The bound of 64 also ends the climb when
// parents form a cycle, and a missing item or ancestor gives none.
template <class Find>
std::optional<UUID> containerAbove(const UUID& id, Find&& find) {
    const SidebarItem* item = find(id);
    std::optional<UUID> current = item ? item->parentID : std::nullopt;
    for (int looked = 0; looked < 64; ++looked) {
        if (!current) return std::nullopt;
        const SidebarItem* at = find(*current);
        if (!at) return std::nullopt;
        if (at->container()) return current;
        current = at->parentID;
    }
    return std::nullopt;
}

template <class Find>
std::optional<UUID> pinnedPlaceIn(const UUID& tab, const std::vector<Space>& spaces, Find&& find) {
    const SidebarItem* item = find(tab);
    if (!item || !item->isTab()) return std::nullopt;
    auto above = containerAbove(tab, find);
    if (!above) return std::nullopt;
    // find cannot give null here: containerAbove has just looked this id up with the same find and
    // seen that its container() is set.
    const ContainerKind* kind = find(*above)->container();
    if (kind->kind != ContainerKind::Kind::pinned) return std::nullopt;
    for (const Space& space : spaces)
        if (space.id == kind->spaceID && !space.standaloneWindowID) return kind->spaceID;
    return std::nullopt;
}

// The document as the plan changes it, with one lookup kept in step, so planning many
// requests over a large document costs one pass over it. It keeps what `apply` would make.
class Working {
public:
    explicit Working(const SidebarDocument& document) : spaces(document.spaces), items_(document.items) {
        positions_.reserve(items_.size());
        // Positions rather than pointers, since items_ may move its elements as it grows. They are
        // gathered in list order, so front() in find is the first item of that id, the one
        // PhonePins::apply picks.
        for (std::size_t i = 0; i < items_.size(); ++i) positions_[items_[i].id].push_back(i);
    }

    const std::vector<Space>& spaces;

    SidebarItem* find(const UUID& id) {
        auto it = positions_.find(id);
        return it == positions_.end() || it->second.empty() ? nullptr : &items_[it->second.front()];
    }

    void apply(const PhonePins::Step& step) {
        if (const auto* add = std::get_if<PhonePins::Add>(&step)) {
            if (!add->item.parentID) return;
            SidebarItem* parent = find(*add->item.parentID);
            if (!parent) return;
            // The parent is changed before the push_back below, which may reallocate items_ and
            // leave this pointer dangling.
            parent->children.push_back(add->item.id);
            items_.push_back(add->item);
            positions_[add->item.id].push_back(items_.size() - 1);
            return;
        }
        const UUID& tabID = std::get<PhonePins::Unpin>(step).tabID;
        SidebarItem* tab = find(tabID);
        if (!tab) return;
        if (tab->parentID)
            if (SidebarItem* parent = find(*tab->parentID)) std::erase(parent->children, tabID);
        // The items themselves stay in items_, out of find's reach; erasing them there would shift
        // the positions recorded for those behind them.
        positions_.erase(tabID);  // every item of that id is gone
    }

private:
    std::vector<SidebarItem> items_;
    std::unordered_map<UUID, std::vector<std::size_t>> positions_;
};

std::optional<PhonePins::Step> pinStep(const Request& request, Working& doc) {
    if (!request.url || !PhonePins::isPinnable(*request.url) || !request.spaceID) return std::nullopt;
    if (doc.find(request.id)) return std::nullopt;  // planned and applied before
    const Space* space = nullptr;
    for (const Space& s : doc.spaces)
        if (s.id == *request.spaceID && !s.standaloneWindowID) {
            space = &s;
            break;
        }
    if (!space) return std::nullopt;
    const auto find = [&](const UUID& id) -> const SidebarItem* { return doc.find(id); };

    // The top of the pinned area is the fallback: a folder that is missing, live or not under this
    // space's pinned container does not void the request.
    UUID parentID = space->pinnedContainerID;
    if (request.folderID) {
        const SidebarItem* folder = doc.find(*request.folderID);
        if (folder && folder->isFolder() && !folder->isLiveFolder() && containerAbove(*request.folderID, find) == space->pinnedContainerID)
            parentID = *request.folderID;
    }
    const SidebarItem* parent = doc.find(parentID);
    if (!parent) return std::nullopt;
    // Only direct children of the chosen parent are compared, so a page pinned in one folder can
    // still be pinned in another or at the top.
    for (const UUID& childID : parent->children) {
        const SidebarItem* child = doc.find(childID);
        const TabData* tab = child ? child->tab() : nullptr;
        if (tab && (tab->savedURL == *request.url || tab->url == *request.url)) return std::nullopt;
    }

    SidebarItem item;
    item.id = request.id;
    item.parentID = parentID;
    item.createdAt = request.createdAt;
    item.data = TabData(*request.url, request.title.value_or(""));
    return PhonePins::Add{std::move(item)};
}

}  // namespace

std::optional<UUID> PhonePins::container(const UUID& above, const Lookup& items) {
    return containerAbove(above, [&](const UUID& id) -> const SidebarItem* {
        auto it = items.find(id);
        return it == items.end() ? nullptr : it->second;
    });
}

std::optional<UUID> PhonePins::pinnedPlace(const UUID& tab, const SidebarDocument& document) {
    const Lookup items = lookup(document);
    return pinnedPlaceIn(tab, document.spaces, [&](const UUID& id) -> const SidebarItem* {
        auto it = items.find(id);
        return it == items.end() ? nullptr : it->second;
    });
}

PhonePins::Plan PhonePins::plan(const std::vector<Request>& requests, const SidebarDocument& document, const std::unordered_set<UUID>& handled,
                                Date now) {
    std::vector<const Request*> ordered;
    ordered.reserve(requests.size());
    for (const Request& r : requests) ordered.push_back(&r);
    // The sort is stable, so requests with equal times keep the order the caller gave.
    std::ranges::stable_sort(ordered, {}, [](const Request* r) { return r->createdAt; });

    Plan out;
    if (ordered.empty()) return out;
    Working doc(document);
    std::unordered_set<UUID> taken;
    for (const Request* request : ordered) {
        if (handled.contains(request->id) || !taken.insert(request->id).second) continue;
        // Recorded before the request is judged, so one that is too old or yields no step is also
        // reported as handled. If two requests pin one address in the same place at 10:00 and
        // 10:05, the later finds the earlier one's tab through doc: one step, two handled ids.
        out.handled.push_back(request->id);
        if (tooOld(request->createdAt, now, lifetime)) continue;
        std::optional<Step> step;
        if (request->action == Request::Action::unpin) {
            if (request->tabID && pinnedPlaceIn(*request->tabID, doc.spaces, [&](const UUID& id) -> const SidebarItem* { return doc.find(id); }))
                step = Unpin{*request->tabID};
        } else {
            step = pinStep(*request, doc);
        }
        if (!step) continue;
        // Must come before the move below empties the step. It also lets the next request see this
        // change.
        doc.apply(*step);
        out.steps.push_back(std::move(*step));
    }
    return out;
}

void PhonePins::apply(const Step& step, SidebarDocument& document) {
    auto first = [&](const UUID& id) { return std::ranges::find(document.items, id, &SidebarItem::id); };
    if (const auto* add = std::get_if<Add>(&step)) {
        if (!add->item.parentID) return;
        auto parent = first(*add->item.parentID);
        if (parent == document.items.end()) return;
        parent->children.push_back(add->item.id);
        document.items.push_back(add->item);
        return;
    }
    const UUID tabID = std::get<Unpin>(step).tabID;
    auto tab = first(tabID);
    if (tab == document.items.end()) return;
    if (tab->parentID) {
        auto parent = first(*tab->parentID);
        if (parent != document.items.end()) std::erase(parent->children, tabID);
    }
    // Comes last because erasing invalidates the iterators used above. All items of the id go,
    // just as Working::apply drops its whole entry.
    std::erase_if(document.items, [&](const SidebarItem& item) { return item.id == tabID; });
}

// MARK: handled and pending

PhonePins::HandledList PhonePins::handledList(HandledList current, const std::vector<UUID>& adding, const HandledList& listed, Date now) {
    for (const auto& [id, date] : listed) {
        auto [it, inserted] = current.emplace(id, date);
        if (!inserted) it->second = std::min(it->second, date);
    }
    // An id already listed keeps its date, so handling it again does not lengthen its stay.
    // Entries last 60 days against a request's 30, so once an id is forgotten, a request created
    // no later than it was handled is too old to be planned again.
    for (const UUID& id : adding) current.emplace(id, now);
    std::erase_if(current, [&](const auto& entry) { return tooOld(entry.second, now, remembered); });
    return current;
}

std::vector<Request> PhonePins::pending(const std::optional<SidebarDocument>& document, const std::unordered_set<UUID>& handled, Date now) const {
    std::unordered_set<UUID> shown;
    if (document)
        for (const SidebarItem& item : document->items) shown.insert(item.id);
    std::vector<Request> out;
    for (const Request& r : requests) {
        if (handled.contains(r.id) || tooOld(r.createdAt, now, lifetime)) continue;
        // Only a pin can be recognised as done from the document; an unpin stays pending until its
        // id is handled or it grows too old.
        if (r.action == Request::Action::pin && shown.contains(r.id)) continue;
        out.push_back(r);
    }
    return out;
}

SidebarDocument PhonePins::applied(const SidebarDocument& document, const std::unordered_set<UUID>& handled, Date now) const {
    SidebarDocument out = document;
    // pending has already left out the handled ids, hence the empty set. Each step was planned on
    // top of those before it, so they are applied in order to one copy.
    for (const Step& step : plan(pending(document, handled, now), document, {}, now).steps) apply(step, out);
    return out;
}

}  // namespace morvane
