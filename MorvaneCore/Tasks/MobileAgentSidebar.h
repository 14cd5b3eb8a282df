#pragma once
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// The agent's sidebar tool: what the model asks, the state it works on, the primitive
// operations with their exact inverses, the planner and the listing the model reads.
namespace morvane::MobileAgentSidebar {

// Where a move puts sidebar items.
struct Destination {
    enum class Kind { favorites, pinned, today, folder };
    Kind kind = Kind::pinned;
    std::string folder;  // with `folder`: the text as given, trimmed of white space only
    // Lower-cased, then trimmed of white space (not line breaks): "favorites"/"favourites",
    // "pinned" and "today" name sections; anything else is a folder.
    static Destination from(std::string_view text);
    bool operator==(const Destination&) const = default;
};

struct Group {
    std::string name;
    std::vector<std::string> tabs;
    bool operator==(const Group&) const = default;
};

// One change (or the listing) the model asked of the sidebar, for the sidebar's planner.
struct Request {
    enum class Kind {
        list, createFolder, renameFolder, move, pin, unpin, favorite, unfavorite, archive, group, split, unsplit,
        switchSpace, createSpace, moveToSpace
    };
    Kind kind = Kind::list;
    std::vector<std::string> ids;         // tabs, folders, or the two tabs of a split
    std::string name;                     // createFolder, renameFolder (the new name), createSpace
    std::optional<std::string> parent;    // createFolder
    std::string folder;                   // renameFolder
    Destination to;                       // move
    std::optional<std::int64_t> index;    // move
    std::vector<Group> groups;            // group
    std::string space;                    // switchSpace, moveToSpace
    bool operator==(const Request&) const = default;
};

// The two tabs of a Split View.
struct Pair {
    UUID left;
    UUID right;
    bool contains(const UUID& id) const { return id == left || id == right; }
    bool operator==(const Pair&) const = default;
};

namespace detail {
// Where ids stand in the item list, for one call's many lookups. Never copied and never part of
// equality; a hit is checked against the list, and a miss rebuilds it, so edits made without it
// are never trusted to it.
class ItemLookup {
public:
    ItemLookup() = default;
    ItemLookup(const ItemLookup&) {}
    ItemLookup& operator=(const ItemLookup&) { positions_.clear(); return *this; }
    bool operator==(const ItemLookup&) const { return true; }
    std::optional<std::size_t> find(const std::vector<SidebarItem>& items, const UUID& id);

private:
    std::unordered_map<UUID, std::size_t> positions_;
};
}  // namespace detail

struct State {
    SidebarDocument document;
    std::vector<ArchivedItem> archive;  // newest first
    UUID space;                         // on screen
    std::optional<Pair> split;          // on screen
    std::optional<UUID> selectedTab;
    std::optional<UUID> agentTab;
    mutable detail::ItemLookup lookup;
    bool operator==(const State&) const = default;
};

// One primitive change of a State; `apply` gives back the one that takes it back.
struct Op {
    enum class Kind {
        createFolder, removeEmptyFolder, renameFolder, move, setHome, archive, unarchive, createSpace,
        removeEmptySpace, selectSpace, split
    };
    Kind kind = Kind::selectSpace;
    UUID id;
    std::string name;                     // createFolder, renameFolder, createSpace
    UUID parent;                          // createFolder, move, unarchive
    std::optional<std::int64_t> index;    // createFolder, move, unarchive (none: last)
    std::string savedURL;                 // setHome
    std::optional<std::string> homeTitle; // setHome
    std::optional<UUID> profile;          // createSpace
    std::optional<Pair> pair;             // split

    static Op createFolder(UUID id, std::string name, UUID parent, std::optional<std::int64_t> index);
    static Op removeEmptyFolder(UUID id);
    static Op renameFolder(UUID id, std::string name);
    static Op move(UUID id, UUID parent, std::optional<std::int64_t> index);
    static Op setHome(UUID id, std::string savedURL, std::optional<std::string> homeTitle);
    static Op archive(UUID id);
    static Op unarchive(UUID id, UUID parent, std::int64_t index);
    static Op createSpace(UUID id, std::string name, std::optional<UUID> profile);
    static Op removeEmptySpace(UUID id);
    static Op selectSpace(UUID id);
    static Op split(std::optional<Pair> pair);
    bool operator==(const Op&) const = default;
};

struct Plan {
    std::vector<Op> ops;
    std::string message;
    std::vector<UUID> tabs;  // placed, in the order placed
    bool operator==(const Plan&) const = default;
};

// Why a request was not planned, as the whole text for the model.
struct Refusal {
    std::string message;
    explicit Refusal(std::string message) : message(std::move(message)) {}
    bool operator==(const Refusal&) const = default;
};

// The undo record of one task's sidebar changes; it hands out its undo once.
struct Journal {
    std::vector<Op> inverses;  // oldest first
    bool undone = false;
    void record(Op inverse) { inverses.push_back(std::move(inverse)); }
    bool canUndo() const { return !inverses.empty() && !undone; }
    std::vector<Op> takeUndo();  // newest first
    bool operator==(const Journal&) const = default;
};

std::string tabHandle(const UUID& id);
std::string folderHandle(const UUID& id);
std::string spaceHandle(const UUID& id);
std::string shortName(const SidebarItem& item);
// Trimmed of white space and line breaks, at most 60 characters; none when blank.
std::optional<std::string> cleaned(std::string_view text);
std::string describe(const Op& op);

// Carries out one op in place; none, with the state untouched, when it does not fit.
std::optional<Op> apply(const Op& op, State& state);
// Replays the ops on a copy; the reason of the first that does not fit.
std::optional<std::string> check(const std::vector<Op>& ops, const State& state);
// The same, replayed in `scratch`, whose lists are reused for the copy.
std::optional<std::string> check(const std::vector<Op>& ops, const State& state, State& scratch);

// The text the model reads: the space on screen, its sections, the Split View, other spaces.
std::string listing(const State& state, const std::map<UUID, std::string>& marks = {});

// The single entry: a plan replayed on `state`, or the refusal for the model.
std::expected<Plan, Refusal> plan(const Request& request, const State& state);

// Walks over the document's flat item list; every lookup takes the first item with the id and
// every walk up is bounded by the list's length, so a damaged document with a cycle ends.
namespace Tree {
using Lookup = detail::ItemLookup*;
std::optional<std::size_t> index(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup = nullptr);
const SidebarItem* item(const std::vector<SidebarItem>& items, const std::optional<UUID>& id, Lookup lookup = nullptr);
std::vector<const SidebarItem*> children(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup = nullptr);
std::optional<std::size_t> position(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup = nullptr);
void insert(std::vector<SidebarItem>& items, const UUID& child, const UUID& parent, std::optional<std::int64_t> at,
            Lookup lookup = nullptr);
void detach(std::vector<SidebarItem>& items, const UUID& id, Lookup lookup = nullptr);
bool isInside(const std::vector<SidebarItem>& items, const UUID& id, const UUID& ancestor, Lookup lookup = nullptr);
std::optional<ContainerKind> containerKind(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup = nullptr);
}  // namespace Tree

// One request's planning. Steps throw Refusal, which `plan` hands back; the given state is
// only read, and every added op is applied at once to `work`.
class Planner {
public:
    explicit Planner(const State& state) : work(state), state_(state) {}

    State work;
    std::vector<Op> ops;
    std::vector<UUID> placed;

    // Values, not references: later ops may grow the lists they come from.
    Space current() const;
    void add(const Op& op);
    SidebarItem tab(std::string_view handle) const;
    SidebarItem folder(std::string_view handle) const;
    Space space(std::string_view text) const;
    std::optional<Space> spaceOf(const UUID& id) const;
    std::string profileName(const std::optional<Space>& space) const;
    std::string name(const SidebarItem& item) const;
    void sameProfile(const SidebarItem& item, const UUID& target) const;
    void place(const SidebarItem& item, const UUID& parent, std::optional<std::int64_t> index);
    const std::vector<std::string>& distinct(const std::vector<std::string>& handles) const;
    void fileTab(const SidebarItem& item, const UUID& parent, std::optional<std::int64_t> index);
    static std::string count(std::int64_t n, std::string_view noun);
    static std::string report(const std::vector<std::string>& done, std::string_view verb,
                              const std::vector<std::string>& left, std::string_view reason);

    std::string createFolder(std::string_view name, const std::optional<std::string>& parent,
                             const std::vector<std::string>& tabs);
    std::string renameFolder(std::string_view handle, std::string_view name);
    std::string move(const std::vector<std::string>& handles, const Destination& to, std::optional<std::int64_t> index);
    std::string group(const std::vector<Group>& groups);
    std::string pin(const std::vector<std::string>& handles);
    std::string unpin(const std::vector<std::string>& handles);
    std::string favorite(const std::vector<std::string>& handles);
    std::string unfavorite(const std::vector<std::string>& handles);
    std::string archive(const std::vector<std::string>& handles);
    std::string split(std::string_view first, std::string_view second);
    std::string unsplit();
    std::string switchSpace(std::string_view text);
    std::string createSpace(std::string_view name);
    std::string moveToSpace(const std::vector<std::string>& handles, std::string_view space);

    const State& state() const { return state_; }

private:
    std::optional<SidebarItem> sameNameFolder(const UUID& parent, std::string_view name, const std::optional<UUID>& except) const;
    std::optional<ContainerKind> sectionOf(const UUID& id) const;
    // Pin and favorite: into the section's container of the tab's own space, last.
    std::string fileInSection(const std::vector<std::string>& handles, ContainerKind::Kind section, std::string_view verb,
                              std::string_view reason);
    // Unpin and unfavorite: out of the section to the top of the space's Today, in the order named.
    std::string takeToToday(const std::vector<std::string>& handles, ContainerKind::Kind section, std::string_view verb,
                            std::string_view reason);
    const State& state_;
};

}  // namespace morvane::MobileAgentSidebar
