/*
 * Keeps shared links, the last chosen place and a list of spaces in one JSON file that several
 * processes may change. updating is the way to the file: it takes a lock, reads the inbox, lets
 * the caller's body change it in memory, and writes it back only if it differs. save and take work
 * on that in-memory inbox alone, so outside updating their changes are not stored.
 */
#include "MorvaneKit/Sharing/MobileShareInbox.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

using Destination = MobileShareInbox::Destination;

// Compares with the names that encode writes, so an unknown name gives none instead of a default.
std::optional<Destination> destinationFromRaw(std::string_view raw) {
    for (Destination d : MobileShareInbox::allDestinations)
        if (MobileShareInbox::id(d) == raw) return d;
    return std::nullopt;
}

[[noreturn]] void malformed() { throw JsonDecodingError("malformed"); }

// The member unless missing or null; a present one must read.
const Json* present(const Json& j, std::string_view key) {
    const Json* v = jsonMember(j, key);
    return v && !v->is_null() ? v : nullptr;
}
std::string requiredText(const Json& j, std::string_view key) {
    const Json* v = present(j, key);
    if (!v || !v->is_string()) malformed();
    return v->get<std::string>();
}
// Missing and null both mean none, but a value that is present and is no UUID throws, so damage is
// not mistaken for absence.
std::optional<UUID> optionalID(const Json& j, std::string_view key) {
    const Json* v = present(j, key);
    if (!v) return std::nullopt;
    auto id = v->is_string() ? UUID::fromString(v->get_ref<const std::string&>()) : std::nullopt;
    if (!id) malformed();
    return id;
}
std::optional<std::string> optionalText(const Json& j, std::string_view key) {
    const Json* v = present(j, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) malformed();
    return v->get<std::string>();
}

// Any bad member throws, and strictList then gives up the whole list. A partly read list would
// otherwise pass for a complete one and be saved over the rest.
MobileShareInbox::Item readItem(const Json& j) {
    if (!j.is_object()) malformed();
    MobileShareInbox::Item item;
    item.url = requiredText(j, "url");
    item.title = requiredText(j, "title");
    auto destination = destinationFromRaw(requiredText(j, "destination"));
    auto savedAt = ISO8601::internetDateTime(requiredText(j, "savedAt"), {.compactOffset = true, .distantPast = true});
    if (!destination || !savedAt) malformed();
    item.destination = *destination;
    item.savedAt = *savedAt;
    item.spaceID = optionalID(j, "spaceID");
    return item;
}

MobileShareInbox::MacSpace readSpace(const Json& j) {
    if (!j.is_object()) malformed();
    // The id is mandatory here, so the none that optionalID returns for a missing or null member
    // counts as malformed too.
    auto id = optionalID(j, "id");
    if (!id) malformed();
    return {*id, requiredText(j, "title"), requiredText(j, "emoji"), optionalText(j, "symbol")};
}

// A whole list, or none when any element fails.
template <class T>
std::optional<std::vector<T>> strictList(const Json& j, T (*read)(const Json&)) {
    if (!j.is_array()) return std::nullopt;
    std::vector<T> out;
    try {
        for (const Json& element : j) out.push_back(read(element));
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

// Returns false and changes nothing unless the address is http or https with a host. Otherwise the
// place is remembered for lastPlace and the item goes to the end of the list.
bool MobileShareInbox::save(const std::string& url, const std::string& title, const Place& place, Date at) {
    auto parsed = URL::parse(url);
    if (!parsed || !parsed->scheme() || !(parsed->hasScheme("http") || parsed->hasScheme("https"))) return false;
    auto host = parsed->host();
    if (!host) return false;
    std::string shownTitle = Text::trimmingWhitespaceAndNewlines(title);
    // A title of nothing but white space is replaced by the host.
    if (shownTitle.empty()) shownTitle = *host;

    Item item{url, std::move(shownTitle), Destination::tabs, std::nullopt, at};
    // An item for a space keeps tabs as its destination, and lastDestination stays as it was, so
    // lastPlace can fall back to it if the space disappears.
    if (const UUID* space = std::get_if<UUID>(&place)) {
        lastSpaceID = *space;
        item.spaceID = *space;
    } else {
        lastDestination = std::get<Destination>(place);
        lastSpaceID.reset();
        item.destination = lastDestination;
    }
    // Sharing the same address to the same place again replaces the older item, which moves it to
    // the end with the new title and time. The same address for another place is kept.
    std::erase_if(items, [&](const Item& i) { return i.url == url && i.place() == place; });
    items.push_back(std::move(item));
    // New items join at the end, so the oldest are dropped from the front.
    if (items.size() > limit) items.erase(items.begin(), items.end() - std::ptrdiff_t(limit));
    return true;
}

std::vector<MobileShareInbox::Item> MobileShareInbox::take() { return std::exchange(items, {}); }

// Removes and returns the items that pass the test; both the taken and the remaining ones keep
// their order.
std::vector<MobileShareInbox::Item> MobileShareInbox::take(const std::function<bool(const Item&)>& test) {
    std::vector<Item> taken, kept;
    for (Item& item : items) (test(item) ? taken : kept).push_back(std::move(item));
    items = std::move(kept);
    return taken;
}

MobileShareInbox::Place MobileShareInbox::lastPlace() const {
    // A remembered space counts only while it is still listed in macSpaces. The id itself is not
    // cleared, so it applies again if the space returns.
    if (lastSpaceID && std::ranges::any_of(macSpaces, [&](const MacSpace& s) { return s.id == *lastSpaceID; })) return *lastSpaceID;
    return lastDestination;
}

// Members are read independently: a bad one keeps its default and clears whole, while a missing or
// null one is fine. With good items and a number as "lastDestination", the items survive and whole
// is false, which tells updating to keep the old file.
std::expected<MobileShareInbox::Read, std::string> MobileShareInbox::read(std::string_view text) {
    auto j = parseJson(text);
    if (!j || !j->is_object()) return std::unexpected("The share inbox is not a JSON object.");
    Read out;
    if (const Json* v = present(*j, "items")) {
        if (auto list = strictList(*v, readItem)) out.inbox.items = std::move(*list);
        else out.whole = false;
    }
    if (const Json* v = present(*j, "lastDestination")) {
        auto d = v->is_string() ? destinationFromRaw(v->get_ref<const std::string&>()) : std::nullopt;
        if (d) out.inbox.lastDestination = *d;
        else out.whole = false;
    }
    if (const Json* v = present(*j, "lastSpaceID")) {
        auto id = v->is_string() ? UUID::fromString(v->get_ref<const std::string&>()) : std::nullopt;
        if (id) out.inbox.lastSpaceID = id;
        else out.whole = false;
    }
    if (const Json* v = present(*j, "macSpaces")) {
        if (auto list = strictList(*v, readSpace)) out.inbox.macSpaces = std::move(*list);
        else out.whole = false;
    }
    return out;
}

std::string MobileShareInbox::encode() const {
    // Json objects keep their keys sorted, which is the stored form.
    Json list = Json::array();
    for (const Item& item : items) {
        Json o{{"url", item.url}, {"title", item.title}, {"destination", MobileShareInbox::id(item.destination)}, {"savedAt", ISO8601::text(item.savedAt)}};
        // Absent optional values are left out instead of being written as null.
        if (item.spaceID) o["spaceID"] = item.spaceID->string();
        list.push_back(std::move(o));
    }
    Json spaces = Json::array();
    for (const MacSpace& space : macSpaces) {
        Json o{{"id", space.id.string()}, {"title", space.title}, {"emoji", space.emoji}};
        if (space.symbol) o["symbol"] = *space.symbol;
        spaces.push_back(std::move(o));
    }
    Json file{{"items", std::move(list)}, {"lastDestination", id(lastDestination)}, {"macSpaces", std::move(spaces)}};
    if (lastSpaceID) file["lastSpaceID"] = lastSpaceID->string();
    return encodeJson(file);
}

std::filesystem::path MobileShareInbox::sharedFolder() { return std::filesystem::path(g_get_user_data_dir()) / std::string(appGroup); }

namespace {

// An exclusive lock on a file beside the inbox, held while the inbox is read, changed and
// written, so processes that share the folder take turns.
class InboxLock {
public:
    explicit InboxLock(const std::filesystem::path& path) {
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile; an inherited copy
        // would hold the lock after this one is closed.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        int rc;
        // flock waits until the other holder lets go, and a signal may interrupt that wait, so it
        // is tried again on EINTR.
        do rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        locked_ = rc == 0;
    }
    ~InboxLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }
    InboxLock(const InboxLock&) = delete;
    InboxLock& operator=(const InboxLock&) = delete;
    bool locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

}  // namespace

// The body runs while the lock is held and must not call updating for the same folder: that call
// would open the lock file anew and wait forever for this one.
std::expected<void, std::string> MobileShareInbox::updating(const std::filesystem::path& folder, const std::function<void(MobileShareInbox&)>& body) {
    std::error_code error;
    // The error is not checked here; if the folder is missing, the lock file cannot be opened and
    // the call fails below.
    std::filesystem::create_directories(folder, error);
    const auto file = folder / std::string(fileName);
    // The lock is on a separate file because the inbox itself may be moved aside and written anew
    // while the lock is held.
    InboxLock lock(folder / (std::string(fileName) + ".lock"));
    if (!lock.locked()) return std::unexpected("The share inbox could not be locked: " + std::string(std::strerror(errno)));

    MobileShareInbox inbox;
    bool whole = true;
    // With no file yet, the inbox starts empty and counts as whole, so nothing needs to be kept
    // aside.
    if (std::filesystem::exists(file, error)) {
        auto text = readFile(file, fileLimit);
        auto read = text ? MobileShareInbox::read(*text) : std::unexpected(text.error());
        if (read) {
            inbox = std::move(read->inbox);
            whole = read->whole;
        } else {
            whole = false;
        }
    }
    const MobileShareInbox before = inbox;
    body(inbox);
    // An unchanged inbox is not written, so a damaged file stays in place until there is something
    // to save.
    if (inbox == before) return {};

    std::optional<std::filesystem::path> aside;
    if (!whole) {
        // What could not be read would be lost in the rewrite, so the old file is moved away
        // first; if that fails, nothing is written.
        aside = moveAside(file);
        if (!aside) return std::unexpected("The share inbox could not be read, and could not be kept aside before saving.");
    }
    auto written = writeFileAtomically(file, inbox.encode());
    if (!written) {
        // Puts the old file back under its own name, so a failed save does not leave the folder
        // without an inbox.
        if (aside) std::filesystem::rename(*aside, file, error);
        return std::unexpected("The share inbox could not be saved: " + written.error());
    }
    return {};
}

}  // namespace morvane
