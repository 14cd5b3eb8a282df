/*
 * Reads and writes the sidebar document and its records as JSON. Each record reader runs through
 * an object's keys once and in any order, takes those it knows, skips the others and checks
 * afterwards that the required ones were there. Spaces, container values and live folders are
 * first set aside as text and then read on their own. Writing appends everything to one string
 * through a small helper that places braces and commas, under the same key names the readers look
 * for.
 */
#include "MorvaneCore/Sidebar/SidebarCoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/JsonEscape.h"
#include "MorvaneCore/Foundation/JsonReader.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::SidebarCoding {

namespace {

using Reader = JsonReader;

// Values that are well-formed JSON but do not fit a record end here as JsonDecodingError. Broken
// JSON is a SyntaxError instead, and data() below relies on the two being told apart.
[[noreturn]] void fail(std::string message) { throw JsonDecodingError(std::move(message)); }
[[noreturn]] void unreadable(std::string_view key) { fail(JsonReason::unreadableValue(key)); }
[[noreturn]] void missing(std::string_view key) { fail(JsonReason::missingKey(key)); }

// A key against one of the form's names, compared as a word of known length: records are read
// by the ten thousand, each key against a dozen names.
template <std::size_t N>
bool is(std::string_view key, const char (&name)[N]) {
    // N counts the closing zero of the literal, so "url" has N = 4 and compares 3 bytes. The
    // length is tested first, which keeps memcmp from reading past a shorter key.
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

// Returns a place in s, not a length: the first byte at or after i that is not plain, or s.size()
// when the rest is plain.
std::size_t plainRun(std::string_view s, std::size_t i, bool escapes) {
    return static_cast<std::size_t>(jsonPlainEnd(s.data() + i, s.data() + s.size(), escapes) - s.data());
}

// MARK: typed values, each for one key

std::string text(Reader& r, std::string_view key) {
    // The kind is asked before the value is read so that a wrong type is reported with its key.
    if (r.kind() != Reader::Kind::string) unreadable(key);
    return r.string();
}

// Into the field it is for, where a tab's texts are copied once.
void text(Reader& r, std::string_view key, std::string& into) {
    if (r.kind() != Reader::Kind::string) unreadable(key);
    // A text with escapes is decoded into the field itself.
    const std::string_view read = r.stringView(into);
    // When the view already lies in the field, the text was decoded there and there is nothing
    // left to copy.
    if (read.data() != into.data()) into.assign(read);
}

// An optional one: null is absent.
void text(Reader& r, std::string_view key, std::optional<std::string>& into) {
    // A string already in the field is reused and otherwise an empty one is made to read into. If
    // a key is repeated, a later null clears the earlier value.
    if (r.null()) into.reset();
    else text(r, key, into ? *into : into.emplace());
}

bool flag(Reader& r, std::string_view key) {
    if (r.kind() != Reader::Kind::boolean) unreadable(key);
    return r.boolean();
}

double real(Reader& r, std::string_view key) {
    if (r.kind() != Reader::Kind::number) unreadable(key);
    const std::string_view n = r.number();
    double value = 0;
    auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), value);
    // The whole number must be used up and finite, so 1e999, which is out of range for a double,
    // is refused.
    if (error != std::errc() || end != n.data() + n.size() || !std::isfinite(value)) unreadable(key);
    return value;
}

// Whole numbers, also written with a fraction of zero, as the strict decoder takes them.
std::int64_t integer(Reader& r, std::string_view key) {
    if (r.kind() != Reader::Kind::number) unreadable(key);
    const std::string_view n = r.number();
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), value);
    // A plain whole number such as 12 is done here, without a detour through double that could
    // lose digits of a large one.
    if (error == std::errc() && end == n.data() + n.size()) return value;
    double d = 0;
    auto [dend, derror] = std::from_chars(n.data(), n.data() + n.size(), d);
    // Takes 3.0 and 1e3 as 3 and 1000 but refuses 3.5. The bounds lie just inside the 64-bit
    // range, because casting a double outside it is undefined.
    if (derror != std::errc() || dend != n.data() + n.size() || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) unreadable(key);
    return static_cast<std::int64_t>(d);
}

// Ids and dates are read straight from the text where they stand in their own form; anything
// else takes the general way to its reason.
UUID uuid(Reader& r, std::string_view key) {
    // When this gives nothing, the same value is read again below, so the attempt must leave the
    // reader where it stood. An id written with escapes is one that goes the second way.
    if (auto id = r.fixedString(36, UUID::fromString)) return *id;
    if (r.kind() != Reader::Kind::string) unreadable(key);
    std::string scratch;
    auto id = UUID::fromString(r.stringView(scratch));
    if (!id) unreadable(key);
    return *id;
}

Date date(Reader& r, std::string_view key) {
    // Twenty characters is the form with whole seconds and a closing Z. A date has its own reason
    // for failing, also when the value is not a string at all.
    if (auto d = r.fixedString(20, ISO8601::date)) return *d;
    if (r.kind() != Reader::Kind::string) fail(JsonReason::unreadableDate(key));
    std::string scratch;
    auto d = ISO8601::date(r.stringView(scratch));
    if (!d) fail(JsonReason::unreadableDate(key));
    return *d;
}

std::vector<UUID> uuids(Reader& r, std::string_view key) {
    if (r.kind() != Reader::Kind::array) unreadable(key);
    std::vector<UUID> out;
    // One bad or null element fails the whole list, and the error names the list's key.
    r.array([&] { out.push_back(uuid(r, key)); });
    return out;
}

template <HasRawNames E>
E named(Reader& r, std::string_view key) {
    // An unknown name is an error and is not passed over, so one unknown icon style fails the item
    // and the document around it.
    const std::string t = text(r, key);
    if (auto value = enumFromRaw<E>(t)) return *value;
    fail("\"" + t + "\" names no case for key \"" + std::string(key) + "\"");
}

// An optional field: null is absent; anything else must read.
template <class F>
auto optional(Reader& r, F&& read) -> std::optional<decltype(read())> {
    // Asking for null also takes it, so the caller can go on to the next key. Read errors are not
    // turned into an absent value.
    if (r.null()) return std::nullopt;
    return read();
}

// Only looks at the kind and leaves the reader in front of the value, ready for r.object.
void requireObject(Reader& r, std::string_view what) {
    if (r.kind() != Reader::Kind::object) fail(std::string(what) + " must be an object");
}

template <class T>
T viaNlohmann(std::string_view text) {
    // For types that have only a from_json: the text is parsed into a tree first, which costs more
    // than the direct readers but is needed just for themes and live folders.
    auto j = parseJson(text);
    if (!j) Reader::syntax();
    T value;
    from_json(*j, value);
    return value;
}

// Declared ahead because tab() needs it before its definition further down, as the record readers
// need each other.
std::optional<std::string> hostOf(std::string_view address);

TabData tab(Reader& r);
void tab(Reader& r, TabData& out);
SplitData split(Reader& r);
ContainerKind container(Reader& r);
ItemData data(Reader& r);
void item(Reader& r, SidebarItem& out);
SidebarItem item(Reader& r);

}  // namespace

// MARK: the records

namespace {

// Into `out`, a fresh one where it stays: a tab is large to move.
void tab(Reader& r, TabData& out) {
    requireObject(r, "a tab");
    // Keys may come in any order, so the two fields that fall back on url are only noted here and
    // filled in once the object has been read.
    bool hasSavedURL = false, hasFaviconKey = false;
    r.object([&](std::string_view key) {
        // A null leaves the field at its default instead of failing.
        if (is(key, "url")) { if (!r.null()) text(r, key, out.url); }
        else if (is(key, "savedURL")) { if (!r.null()) { text(r, key, out.savedURL); hasSavedURL = true; } }
        else if (is(key, "savedTitle")) { if (!r.null()) text(r, key, out.savedTitle); }
        else if (is(key, "muted")) { if (auto v = optional(r, [&] { return flag(r, key); })) out.muted = *v; }
        else if (is(key, "timeLastActiveAt")) out.timeLastActiveAt = optional(r, [&] { return date(r, key); });
        else if (is(key, "activeTabBeforeCreationID")) out.activeTabBeforeCreationID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "referrerID")) out.referrerID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "faviconKey")) { text(r, key, out.faviconKey); hasFaviconKey = out.faviconKey.has_value(); }
        else if (is(key, "customIconKey")) text(r, key, out.customIconKey);
        else if (is(key, "tileColor")) text(r, key, out.tileColor);
        else if (is(key, "liveItemURL")) text(r, key, out.liveItemURL);
        else if (is(key, "liveSubtitle")) text(r, key, out.liveSubtitle);
        else if (is(key, "liveGoneAt")) out.liveGoneAt = optional(r, [&] { return date(r, key); });
        else if (is(key, "themeColor")) text(r, key, out.themeColor);
        else if (is(key, "homeTitle")) text(r, key, out.homeTitle);
        else r.skip();
    });
    // A tab without a savedURL, or with a null one, counts as saved at the address it shows.
    if (!hasSavedURL) out.savedURL = out.url;
    // A null key is treated like an absent one. The result is still none if the address does not
    // parse or has no host.
    if (!hasFaviconKey) out.faviconKey = hostOf(out.url);
}

TabData tab(Reader& r) {
    TabData out;
    tab(r, out);
    return out;
}

SplitData split(Reader& r) {
    requireObject(r, "a Split View");
    SplitData out;
    r.object([&](std::string_view key) {
        if (is(key, "widthFactors")) {
            if (r.null()) return;
            requireObject(r, "widthFactors");
            r.object([&](std::string_view tab) {
                // The keys of this object are tab ids. One that is not an id fails the split, and
                // for a repeated one the last factor stays.
                auto id = UUID::fromString(tab);
                if (!id) unreadable("widthFactors");
                out.widthFactors.insert_or_assign(*id, real(r, "widthFactors"));
            });
        } else if (is(key, "orientation")) {
            if (auto v = optional(r, [&] { return named<SplitOrientation>(r, key); })) out.orientation = *v;
        } else if (is(key, "focusTabID")) out.focusTabID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "timeLastActiveAt")) out.timeLastActiveAt = optional(r, [&] { return date(r, key); });
        else if (is(key, "emoji")) out.emoji = optional(r, [&] { return text(r, key); });
        else if (is(key, "symbol")) out.symbol = optional(r, [&] { return text(r, key); });
        else r.skip();
    });
    return out;
}

// The order is that of ContainerKind::Kind: the reader casts a place in this array to the kind,
// and the writer uses the kind as a place. Reordering either one alone would swap containers
// without an error.
constexpr std::array<std::string_view, 3> containerKeys{"favorites", "pinned", "today"};
// The places are used as numbers in carriedData: 0 tab, 1 folder, 2 container, 3 split.
constexpr std::array<std::string_view, 4> dataKeys{"tab", "folder", "container", "split"};

ContainerKind container(Reader& r) {
    requireObject(r, "a container kind");
    // The values are kept as text until all keys are seen, since the choice between them does not
    // follow their order in the text.
    std::array<std::optional<std::string_view>, 3> values;
    r.object([&](std::string_view key) {
        for (std::size_t i = 0; i < containerKeys.size(); ++i)
            if (key == containerKeys[i]) {
                values[i] = r.skip();
                return;
            }
        r.skip();
    });
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The first kind in the order of containerKeys wins. An object with "today" before
        // "pinned" is read as pinned, and the value of today is not looked into.
        if (!values[i]) continue;
        Reader inner(*values[i]);
        requireObject(inner, "a container kind's value");
        std::optional<UUID> space;
        inner.object([&](std::string_view key) {
            if (is(key, "spaceID")) space = optional(inner, [&] { return uuid(inner, key); });
            else inner.skip();
        });
        const auto which = static_cast<ContainerKind::Kind>(i);
        // Only favourites may go without a space, and they then belong to the shared id. A null
        // spaceID counts as none.
        if (!space && which != ContainerKind::Kind::favorites) missing("spaceID");
        return {which, space.value_or(ContainerKind::sharedFavoritesSpaceID)};
    }
    fail("No container kind");
}

// Into `out`, which the records are read into where they stay: a tab is large to move.
void carriedData(Reader& inner, std::size_t which, ItemData& out) {
    // Reads the value under a case key. Tabs, containers and splits carry their record one level
    // deeper under "_0", as in {"tab":{"_0":{...}}}, while a folder carries nothing.
    requireObject(inner, "an item's data value");
    // Anything inside a folder's value is passed over, but it must still be an object.
    if (which == 1) {
        inner.skip();
        out = FolderData{};
        return;
    }
    bool carried = false;
    inner.object([&](std::string_view key) {
        if (key != "_0") {
            inner.skip();
            return;
        }
        if (inner.null()) return;
        // The tab is made inside the variant and filled there. emplace also drops whatever an
        // earlier reading left in it.
        if (which == 0) tab(inner, out.emplace<TabData>());
        else if (which == 2) out = container(inner);
        else out = split(inner);
        carried = true;
    });
    // A null "_0" ends here too, as it does not set carried.
    if (!carried) missing("_0");
}

// Strict about the one case key: the slow way, with every case value set aside first.
ItemData dataCounted(Reader& r) {
    requireObject(r, "an item's data");
    std::optional<std::string_view> value;
    std::size_t which = 0, count = 0;
    r.object([&](std::string_view key) {
        for (std::size_t i = 0; i < dataKeys.size(); ++i)
            if (key == dataKeys[i]) {
                // Only set aside: a fault inside the value must not be reported before the keys
                // have been counted.
                value = r.skip();
                which = i;
                // Counts appearances, not different names, so the same key written twice also
                // fails.
                ++count;
                return;
            }
        r.skip();
    });
    if (count != 1) fail("Invalid number of keys found, expected one.");
    Reader inner(*value);
    ItemData out;
    carriedData(inner, which, out);
    return out;
}

// Reads the first case value at once; a second case key, or a fault, takes the slow way so
// the count is what fails first.
void data(Reader& r, ItemData& out) {
    // Taken before anything is read, because the slow way has to start again at the front of this
    // value.
    const std::string_view whole = r.rest();
    try {
        requireObject(r, "an item's data");
        bool found = false;
        r.object([&](std::string_view key) {
            for (std::size_t i = 0; i < dataKeys.size(); ++i)
                if (key == dataKeys[i]) {
                    // Caught by the handler below, which counts again and reports the same reason.
                    if (found) fail("Invalid number of keys found, expected one.");
                    carriedData(r, i, out);
                    found = true;
                    return;
                }
            r.skip();
        });
        if (!found) fail("Invalid number of keys found, expected one.");
    } catch (const SyntaxError&) {
        // Broken JSON goes out as it is and gets no second reading.
        throw;
    } catch (const JsonDecodingError&) {
        // Reading again settles which reason is given. For {"tab":{},"folder":{}} the first pass
        // stops at the missing "_0", while the second counts two case keys and reports that
        // instead.
        Reader again(whole);
        out = dataCounted(again);
    }
}

ItemData data(Reader& r) {
    ItemData out;
    data(r, out);
    return out;
}

void item(Reader& r, SidebarItem& out) {
    requireObject(r, "an item");
    // One mark for each required key. They are set only by a value that is not null, so a null
    // counts as missing.
    bool hasID = false, hasChildren = false, hasUnread = false, hasCreated = false, hasData = false;
    // Both are held as text because the choice between them has to wait until every key has been
    // seen.
    std::optional<std::string_view> plugin, live;
    r.object([&](std::string_view key) {
        if (is(key, "id")) { if (auto v = optional(r, [&] { return uuid(r, key); })) { out.id = *v; hasID = true; } }
        else if (is(key, "parentID")) out.parentID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "title")) text(r, key, out.title);
        else if (is(key, "children")) { if (auto v = optional(r, [&] { return uuids(r, key); })) { out.children = std::move(*v); hasChildren = true; } }
        else if (is(key, "isUnread")) { if (auto v = optional(r, [&] { return flag(r, key); })) { out.isUnread = *v; hasUnread = true; } }
        else if (is(key, "createdAt")) { if (auto v = optional(r, [&] { return date(r, key); })) { out.createdAt = *v; hasCreated = true; } }
        else if (is(key, "data")) { if (!r.null()) { data(r, out.data); hasData = true; } }
        else if (is(key, "folderIcon")) out.folderIcon = optional(r, [&] { return named<FolderIconStyle>(r, key); });
        else if (is(key, "folderSymbol")) out.folderSymbol = optional(r, [&] { return named<FolderSymbol>(r, key); });
        else if (is(key, "pluginFolder")) { if (!r.null()) plugin = r.skip(); }
        else if (is(key, "liveFolder")) { if (!r.null()) live = r.skip(); }
        else if (is(key, "tabGroup")) out.tabGroup = optional(r, [&] { return flag(r, key); });
        else if (is(key, "linkGroup")) out.linkGroup = optional(r, [&] { return flag(r, key); });
        else if (is(key, "linkGroupSource")) out.linkGroupSource = optional(r, [&] { return uuid(r, key); });
        else r.skip();
    });
    // The order of these checks decides which key is named when several are missing.
    if (!hasID) missing("id");
    if (!hasChildren) missing("children");
    if (!hasUnread) missing("isUnread");
    if (!hasCreated) missing("createdAt");
    if (!hasData) missing("data");
    // The plug-in key is read first; the other one is not read at all then.
    if (const auto& chosen = plugin ? plugin : live) out.liveFolder = viaNlohmann<LiveFolderData>(*chosen);
}

SidebarItem item(Reader& r) {
    SidebarItem out;
    item(r, out);
    return out;
}

}  // namespace

Space readSpace(std::string_view text);

namespace {

BrowserProfile profile(Reader& r) {
    requireObject(r, "a profile");
    // Held as optionals because a profile is built only once both parts are known.
    std::optional<UUID> id;
    std::optional<std::string> name;
    r.object([&](std::string_view key) {
        if (is(key, "id")) id = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "name")) name = optional(r, [&] { return text(r, key); });
        else r.skip();
    });
    if (!id) missing("id");
    if (!name) missing("name");
    return {*id, std::move(*name)};
}

ProfileFavorites favorites(Reader& r) {
    requireObject(r, "profile favourites");
    ProfileFavorites out;
    bool hasContainer = false;
    r.object([&](std::string_view key) {
        if (is(key, "profileID")) out.profileID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "containerID")) { if (auto v = optional(r, [&] { return uuid(r, key); })) { out.containerID = *v; hasContainer = true; } }
        else r.skip();
    });
    // Only the container is required; an entry without a profileID is kept with none.
    if (!hasContainer) missing("containerID");
    return out;
}

// A long list is read in chunks and moved into place once: one growing list would move every
// record read so far at each doubling, and a document holds tens of thousands of items. Where
// the caller expects a length, room for it is made at once.
template <class T, class F>
std::vector<T> list(Reader& r, std::string_view key, F&& element, std::size_t expected = 0) {
    if (r.kind() != Reader::Kind::array) unreadable(key);
    std::vector<T> last;
    // With no expected length the capacity is 0, and the first element then makes room through the
    // branch below.
    last.reserve(expected);
    std::vector<std::vector<T>> full;
    std::size_t count = 0;
    r.array([&] {
        if (last.size() == last.capacity()) {
            // Worked out before the move, which may leave last without its capacity. Chunks grow
            // 16, 32, 64: a list of 100 fills the first two with 48 and leaves 52 in the third.
            const std::size_t next = std::max<std::size_t>(16, last.capacity() * 2);
            if (!last.empty()) full.push_back(std::move(last));
            last = {};
            last.reserve(next);
        }
        // A reader that takes a target fills the new element where it stands. The reference holds
        // during the read because room was made beforehand and the vector does not grow meanwhile.
        if constexpr (std::is_invocable_v<F&, Reader&, T&>) element(r, last.emplace_back());
        else last.push_back(element(r));
        ++count;
    });
    if (full.empty()) {
        // A guess well past the length is not kept for as long as the document is.
        if (last.size() < last.capacity() / 2) last.shrink_to_fit();
        return last;
    }
    std::vector<T> out;
    out.reserve(count);
    // The full chunks come first and the open one last, which keeps the order of the document.
    // Moving into reserved room causes no further growth.
    for (auto& chunk : full) std::move(chunk.begin(), chunk.end(), std::back_inserter(out));
    std::move(last.begin(), last.end(), std::back_inserter(out));
    return out;
}

}  // namespace

SidebarDocument readDocument(std::string_view text) {
    Reader r(text);
    SidebarDocument out = readDocument(r);
    // Asked for here and not in the overload below, which may be reading a document inside a
    // larger text that goes on after it.
    r.finish();
    return out;
}

SidebarDocument readDocument(JsonReader& r, std::size_t expectedItems) {
    // Stays in force until this function returns, so it covers every record read below.
    JsonReader::NestingFromHere nesting(r, maxJsonNesting);
    requireObject(r, "a sidebar document");
    SidebarDocument out;
    bool hasVersion = false, hasOrder = false, hasSpaces = false, hasItems = false;
    r.object([&](std::string_view key) {
        // As in the records, a required key with null is treated as missing and named at the end.
        if (is(key, "version")) { if (auto v = optional(r, [&] { return integer(r, key); })) { out.version = *v; hasVersion = true; } }
        else if (is(key, "spaceOrder")) { if (auto v = optional(r, [&] { return uuids(r, key); })) { out.spaceOrder = std::move(*v); hasOrder = true; } }
        else if (is(key, "spaces")) {
            // Each space is cut out as text, because readSpace runs its own reader and expects
            // that text to end with the space.
            if (auto v = optional(r, [&] { return list<Space>(r, key, [](Reader& e) { return readSpace(e.skip()); }); })) {
                out.spaces = std::move(*v);
                hasSpaces = true;
            }
        } else if (is(key, "favoritesContainerID")) out.favoritesContainerID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "items")) {
            // Items are filled in place. expectedItems only sizes the first chunk, so a wrong
            // guess changes the memory used but not the result.
            if (auto v = optional(r, [&] { return list<SidebarItem>(r, key, [](Reader& e, SidebarItem& into) { item(e, into); }, expectedItems); })) {
                out.items = std::move(*v);
                hasItems = true;
            }
        } else if (is(key, "profiles")) out.profiles = optional(r, [&] { return list<BrowserProfile>(r, key, profile); });
        else if (is(key, "defaultProfileName")) out.defaultProfileName = optional(r, [&] { return SidebarCoding::text(r, key); });
        else if (is(key, "profileFavorites")) out.profileFavorites = optional(r, [&] { return list<ProfileFavorites>(r, key, favorites); });
        else r.skip();
    });
    if (!hasVersion) missing("version");
    if (!hasOrder) missing("spaceOrder");
    if (!hasSpaces) missing("spaces");
    if (!hasItems) missing("items");
    return out;
}

namespace {
template <class T, class F>
T readWhole(std::string_view text, F&& read) {
    // Reads a single record that must make up the entire text; finish() is asked before the value
    // is handed out.
    Reader r(text);
    T out = read(r);
    r.finish();
    return out;
}
}  // namespace

SidebarItem readItem(std::string_view text) { return readWhole<SidebarItem>(text, [](Reader& r) { return item(r); }); }
TabData readTab(std::string_view text) { return readWhole<TabData>(text, [](Reader& r) { return tab(r); }); }
SplitData readSplit(std::string_view text) { return readWhole<SplitData>(text, [](Reader& r) { return split(r); }); }
ContainerKind readContainer(std::string_view text) { return readWhole<ContainerKind>(text, [](Reader& r) { return container(r); }); }
ItemData readData(std::string_view text) { return readWhole<ItemData>(text, [](Reader& r) { return data(r); }); }

}  // namespace morvane::SidebarCoding

// MARK: spaces

namespace morvane::SidebarCoding {

namespace {
std::optional<std::string> hostOf(std::string_view address) {
    // An address that does not parse has no host, which leaves the favicon key empty instead of
    // failing the tab.
    if (auto url = URL::parse(address)) return url->host();
    return std::nullopt;
}

// The favourites container a space that names none is read with: made from the space's own id,
// so the same document reads to the same value on every read and every device. A version 8
// (custom) id, never equal to the space's own.
UUID favoritesContainerOf(const UUID& space) {
    static constexpr std::array<std::uint8_t, 16> mask{0x66, 0x61, 0x76, 0x6F, 0x72, 0x69, 0x74, 0x65,
                                                       0x73, 0x2D, 0x63, 0x6F, 0x6E, 0x74, 0x61, 0x69};
    UUID::Bytes bytes = space.bytes();
    // Mixes the id with a fixed mask. The mask must stay as it is, or the same space would get
    // another container than in earlier readings.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= mask[i];
    // Sets the upper half of byte 6 to the version: 0x3A becomes 0x8A.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x80);
    // Sets the two top bits of byte 8 to the standard variant: 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    UUID out(bytes);
    if (out == space) bytes[15] ^= 0x01, out = UUID(bytes);
    return out;
}
}  // namespace

Space readSpace(std::string_view whole) {
    Reader r(whole);
    requireObject(r, "a space");
    Space out;
    bool hasID = false, hasTitle = false, hasEmoji = false, hasTheme = false, hasPinned = false, hasToday = false, hasCreated = false;
    // Kept aside because the fallback needs the space's id, which may come later in the text.
    std::optional<UUID> favorites;
    r.object([&](std::string_view key) {
        if (is(key, "id")) { if (auto v = optional(r, [&] { return uuid(r, key); })) { out.id = *v; hasID = true; } }
        else if (is(key, "title")) { if (auto v = optional(r, [&] { return text(r, key); })) { out.title_ = std::move(*v); hasTitle = true; } }
        else if (is(key, "emoji")) { if (auto v = optional(r, [&] { return text(r, key); })) { out.emoji = std::move(*v); hasEmoji = true; } }
        else if (is(key, "theme")) { if (!r.null()) { out.theme = viaNlohmann<SpaceTheme>(r.skip()); hasTheme = true; } }
        else if (is(key, "favoritesContainerID")) favorites = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "pinnedContainerID")) { if (auto v = optional(r, [&] { return uuid(r, key); })) { out.pinnedContainerID = *v; hasPinned = true; } }
        else if (is(key, "todayContainerID")) { if (auto v = optional(r, [&] { return uuid(r, key); })) { out.todayContainerID = *v; hasToday = true; } }
        else if (is(key, "createdAt")) { if (auto v = optional(r, [&] { return date(r, key); })) { out.createdAt = *v; hasCreated = true; } }
        else if (is(key, "profileID")) out.profileID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "symbol")) out.symbol = optional(r, [&] { return text(r, key); });
        else if (is(key, "iconImage")) {
            if (auto encoded = optional(r, [&] { return text(r, key); })) {
                auto bytes = Base64::decoded(*encoded);
                // Text that is not Base64 fails the space, whereas an image over the size limit is
                // only dropped and the space is read without it.
                if (!bytes) unreadable(key);
                out.iconImage = bytes->size() <= Space::maxIconImageBytes ? std::optional(std::move(*bytes)) : std::nullopt;
            }
        } else if (is(key, "standaloneWindowID")) out.standaloneWindowID = optional(r, [&] { return uuid(r, key); });
        else if (is(key, "searchEngine")) out.searchEngine = optional(r, [&] { return text(r, key); });
        else r.skip();
    });
    r.finish();
    if (!hasID) missing("id");
    if (!hasTitle) missing("title");
    if (!hasEmoji) missing("emoji");
    if (!hasTheme) missing("theme");
    if (!hasPinned) missing("pinnedContainerID");
    if (!hasToday) missing("todayContainerID");
    if (!hasCreated) missing("createdAt");
    // A missing one names a container that is not in the document; repairs are the editions' own.
    out.favoritesContainerID = favorites.value_or(favoritesContainerOf(out.id));
    // A space keeps one icon: the image wins over the symbol, and the symbol over the emoji. Empty
    // ones do not count. An image dropped for its size leaves the symbol in place. The emoji key
    // is still required, though its value may be cleared here.
    if (out.symbol && !out.symbol->empty()) out.emoji.clear();
    if (out.iconImage && !out.iconImage->empty()) {
        out.emoji.clear();
        out.symbol.reset();
    }
    return out;
}

// MARK: writing

namespace {

void quoted(std::string& out, std::string_view s) {
    out += '"';
    // Start of the stretch not yet written. Plain text is appended in whole runs: for a"b the loop
    // writes a, then the escaped quote, and the closing append adds b.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        i = plainRun(s, i, true);
        if (i == s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        // The scan may stop at a byte that needs no escape; it then stays part of the current run.
        if (!needsJsonEscape(c)) continue;
        out.append(s.substr(plain, i - plain));
        plain = i + 1;
        appendJsonEscape(out, c);
    }
    out.append(s.substr(plain));
    out += '"';
}

bool validUTF8(std::string_view s) {
    const auto length = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < length;) {
        i = static_cast<std::int32_t>(plainRun(s, static_cast<std::size_t>(i), false));
        if (i == length) break;
        // The scan can also stop at an ASCII byte, which is valid by itself and just stepped over.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        // Moves i past one whole sequence and makes c negative if it is malformed or cut off by
        // the end of the text.
        U8_NEXT(s.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// Text that is not UTF-8 is written as the JSON helpers write it, with replacement characters.
void string(std::string& out, std::string_view s) {
    if (validUTF8(s)) quoted(out, s);
    else out += encodeJson(Json(std::string(s)));
}

// An id in quotes, upper case, straight into the text: a document writes tens of thousands.
void quotedID(std::string& out, const UUID& id) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // Kept as a place and not a pointer, since resize may move the text.
    const std::size_t at = out.size();
    // 38 is 32 hex digits, 4 hyphens and 2 quotes.
    out.resize(at + 38);
    char* p = out.data() + at;
    *p++ = '"';
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) *p++ = '-';
        *p++ = hex[id.bytes()[i] >> 4];
        *p++ = hex[id.bytes()[i] & 15];
    }
    *p = '"';
}

// Writes one JSON object into a shared string: the constructor opens it and the destructor closes
// it, so its scope decides where the brace falls. An inner object must end before the outer one
// gets its next key. Optional values that are none are left out together with their key, which the
// readers take as absent.
struct Object {
    std::string& out;
    bool first = true;
    explicit Object(std::string& o) : out(o) { out += '{'; }
    ~Object() { out += '}'; }
    // Writes the comma, if one is due, and the name, then returns the string for the value to be
    // appended. Exactly one value must follow. The name is not escaped, so it has to be plain, as
    // the fixed names and ids used here are.
    std::string& key(std::string_view k) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += k;
        out += "\":";
        return out;
    }
    void text(std::string_view k, std::string_view v) { string(key(k), v); }
    void textIf(std::string_view k, const std::optional<std::string>& v) { if (v) text(k, *v); }
    void flag(std::string_view k, bool v) { key(k) += v ? "true" : "false"; }
    void flag(std::string_view k, const std::optional<bool>& v) { if (v) flag(k, *v); }
    void id(std::string_view k, const UUID& v) { quotedID(key(k), v); }
    void id(std::string_view k, const std::optional<UUID>& v) { if (v) id(k, *v); }
    // Each += returns the string itself, so quote, date and quote are appended in this order.
    void date(std::string_view k, Date v) { ((key(k) += '"') += ISO8601::text(v)) += '"'; }
    void date(std::string_view k, const std::optional<Date>& v) { if (v) date(k, *v); }
    void ids(std::string_view k, const std::vector<UUID>& v) {
        std::string& o = key(k);
        o += '[';
        // Adds a comma before every id except the first; both branches give the same string.
        for (std::size_t i = 0; i < v.size(); ++i) quotedID(i ? o += ',' : o, v[i]);
        o += ']';
    }
    void json(std::string_view k, const Json& v) { key(k) += encodeJson(v); }
};

}  // namespace

void write(std::string& out, const TabData& tab) {
    Object o(out);
    o.text("url", tab.url);
    // Written even when it equals url, so reading it back does not depend on the fallback.
    o.text("savedURL", tab.savedURL);
    o.text("savedTitle", tab.savedTitle);
    o.flag("muted", tab.muted);
    o.date("timeLastActiveAt", tab.timeLastActiveAt);
    o.id("activeTabBeforeCreationID", tab.activeTabBeforeCreationID);
    o.id("referrerID", tab.referrerID);
    // Left out when none, in which case reading fills in the host of url if there is one.
    o.textIf("faviconKey", tab.faviconKey);
    o.textIf("customIconKey", tab.customIconKey);
    o.textIf("tileColor", tab.tileColor);
    o.textIf("liveItemURL", tab.liveItemURL);
    o.textIf("liveSubtitle", tab.liveSubtitle);
    o.date("liveGoneAt", tab.liveGoneAt);
    o.textIf("themeColor", tab.themeColor);
    o.textIf("homeTitle", tab.homeTitle);
}

void write(std::string& out, const SplitData& split) {
    Object o(out);
    {
        // The block ends this object before "orientation" is written; without it the later keys
        // would land inside the factors.
        Object factors(o.key("widthFactors"));
        for (const auto& [tab, factor] : split.widthFactors) factors.json(tab.string(), jsonNumber(factor));
    }
    o.text("orientation", rawValue(split.orientation));
    o.id("focusTabID", split.focusTabID);
    o.date("timeLastActiveAt", split.timeLastActiveAt);
    o.textIf("emoji", split.emoji);
    o.textIf("symbol", split.symbol);
}

void write(std::string& out, const ContainerKind& kind) {
    Object o(out);
    // Ends before o, as locals go in reverse order, so the two braces close inside out:
    // {"pinned":{"spaceID":"..."}}.
    Object inner(o.key(containerKeys[static_cast<std::size_t>(kind.kind)]));
    inner.id("spaceID", kind.spaceID);
}

void write(std::string& out, const ItemData& data) {
    Object o(out);
    std::visit(
        [&o](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // A folder has no record to carry and is written as {"folder":{}}, without "_0".
            if constexpr (std::is_same_v<T, FolderData>) {
                o.key("folder") += "{}";
            } else {
                constexpr std::string_view name = std::is_same_v<T, TabData> ? "tab" : std::is_same_v<T, ContainerKind> ? "container" : "split";
                Object carried(o.key(name));
                // The overload for the variant's type is picked at compile time. The brace of
                // carried follows when this block ends.
                write(carried.key("_0"), value);
            }
        },
        data);
}

void write(std::string& out, const SidebarItem& item) {
    Object o(out);
    o.id("id", item.id);
    o.id("parentID", item.parentID);
    o.textIf("title", item.title);
    o.ids("children", item.children);
    o.flag("isUnread", item.isUnread);
    o.date("createdAt", item.createdAt);
    // The nested record goes into the same string, directly after the key.
    write(o.key("data"), item.data);
    if (item.folderIcon) o.text("folderIcon", rawValue(*item.folderIcon));
    if (item.folderSymbol) o.text("folderSymbol", rawValue(*item.folderSymbol));
    // The source picks the key, and only one of the two is written, so the reader's preference
    // does not come into play.
    if (item.liveFolder) o.json(item.liveFolder->source == LiveFolderSource::plugin ? "pluginFolder" : "liveFolder", Json(*item.liveFolder));
    o.flag("tabGroup", item.tabGroup);
    o.flag("linkGroup", item.linkGroup);
    o.id("linkGroupSource", item.linkGroupSource);
}

void write(std::string& out, const Space& space) {
    Object o(out);
    o.id("id", space.id);
    o.text("title", space.title());
    // Written even when empty, because reading a space requires the key.
    o.text("emoji", space.emoji);
    o.json("theme", Json(space.theme));
    o.id("favoritesContainerID", space.favoritesContainerID);
    o.id("pinnedContainerID", space.pinnedContainerID);
    o.id("todayContainerID", space.todayContainerID);
    o.date("createdAt", space.createdAt);
    o.id("profileID", space.profileID);
    o.textIf("symbol", space.symbol);
    // Stored as Base64 text, which readSpace decodes and measures against the size limit again.
    if (space.iconImage) o.text("iconImage", Base64::encoded(*space.iconImage));
    o.id("standaloneWindowID", space.standaloneWindowID);
    o.textIf("searchEngine", space.searchEngine);
}

void write(std::string& out, const SidebarDocument& document) {
    Object o(out);
    // The version goes out as a bare number, without quotes.
    o.key("version") += std::to_string(document.version);
    o.ids("spaceOrder", document.spaceOrder);
    {
        std::string& list = o.key("spaces");
        list += '[';
        // list is the shared string itself, so each space is appended right behind its comma.
        for (std::size_t i = 0; i < document.spaces.size(); ++i) write(i ? list += ',' : list, document.spaces[i]);
        list += ']';
    }
    o.id("favoritesContainerID", document.favoritesContainerID);
    {
        std::string& list = o.key("items");
        list += '[';
        // Items keep their order in the document, and an empty list is still written as [] because
        // the reader requires the key.
        for (std::size_t i = 0; i < document.items.size(); ++i) write(i ? list += ',' : list, document.items[i]);
        list += ']';
    }
    // None leaves the key out, while an empty list is written as [], so the two stay apart when
    // read back.
    if (document.profiles) {
        Json profiles = Json::array();
        for (const auto& p : *document.profiles) profiles.push_back(p);
        o.json("profiles", profiles);
    }
    o.textIf("defaultProfileName", document.defaultProfileName);
    if (document.profileFavorites) {
        Json favorites = Json::array();
        // These short lists are built as JSON values through their own conversion instead of a
        // writer here.
        for (const auto& f : *document.profileFavorites) favorites.push_back(f);
        o.json("profileFavorites", favorites);
    }
}

}  // namespace morvane::SidebarCoding
