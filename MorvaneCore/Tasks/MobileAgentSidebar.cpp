/*
 * Applies small edits to a sidebar document and renders that document as text. An Op goes through
 * apply, which tests it against a State, changes the State in place and returns the Op that takes
 * the change back; check runs the same path on a copy. The Tree helpers work on one flat item list
 * where a tab or folder is tied to its parent twice, by its own parentID and by the parent's
 * children, and an op that moves, adds or removes items must keep both in step. State's lookup
 * speeds up finding ids and corrects itself after edits.
 */
#include "MorvaneCore/Tasks/MobileAgentSidebar.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Sidebar/AutoArchive.h"
#include "MorvaneCore/Profiles/MobileProfiles.h"

namespace morvane::MobileAgentSidebar {

namespace {
constexpr std::string_view open = "\u201C", close = "\u201D";

// The handle is the kind's letter and the first four characters of the id's text, so an id that
// starts 3FA8 gives t3fa8 for a tab and g3fa8 for a folder. Two ids with the same first four
// characters share a handle.
std::string handle(char letter, const UUID& id) {
    return std::string(1, letter) + Text::asciiLowercased(id.string().substr(0, 4));
}

Date now() { return std::chrono::system_clock::now(); }

// Both tests take null as a no, so the result of Tree::item can be passed in without a check of
// its own.
bool isFolder(const SidebarItem* item) { return item && item->isFolder(); }
bool isContainer(const SidebarItem* item) { return item && item->container(); }
}  // namespace

namespace {
// Fields other than the kind and id keep their defaults; the factories below fill in those their
// kind uses.
Op make(Op::Kind kind, UUID id = {}) {
    Op op;
    op.kind = kind;
    op.id = id;
    return op;
}
}  // namespace

// The comparison uses the lowered copy, but a folder's text is cut from the original, so its case
// survives: " Work " gives the folder "Work", while "TODAY" gives the section.
Destination Destination::from(std::string_view text) {
    const std::string lowered = Text::trimmingWhitespace(Text::lowercased(text));
    if (lowered == "favorites" || lowered == "favourites") return {Kind::favorites, {}};
    if (lowered == "pinned") return {Kind::pinned, {}};
    if (lowered == "today") return {Kind::today, {}};
    return {Kind::folder, Text::trimmingWhitespace(text)};
}

Op Op::createFolder(UUID id, std::string name, UUID parent, std::optional<std::int64_t> index) {
    Op op = make(Kind::createFolder, id);
    op.name = std::move(name), op.parent = parent, op.index = index;
    return op;
}
Op Op::removeEmptyFolder(UUID id) { return make(Kind::removeEmptyFolder, id); }
Op Op::renameFolder(UUID id, std::string name) {
    Op op = make(Kind::renameFolder, id);
    op.name = std::move(name);
    return op;
}
Op Op::move(UUID id, UUID parent, std::optional<std::int64_t> index) {
    Op op = make(Kind::move, id);
    op.parent = parent, op.index = index;
    return op;
}
Op Op::setHome(UUID id, std::string savedURL, std::optional<std::string> homeTitle) {
    Op op = make(Kind::setHome, id);
    op.savedURL = std::move(savedURL), op.homeTitle = std::move(homeTitle);
    return op;
}
Op Op::archive(UUID id) { return make(Kind::archive, id); }
Op Op::unarchive(UUID id, UUID parent, std::int64_t index) {
    Op op = make(Kind::unarchive, id);
    op.parent = parent, op.index = index;
    return op;
}
Op Op::createSpace(UUID id, std::string name, std::optional<UUID> profile) {
    Op op = make(Kind::createSpace, id);
    op.name = std::move(name), op.profile = profile;
    return op;
}
Op Op::removeEmptySpace(UUID id) { return make(Kind::removeEmptySpace, id); }
Op Op::selectSpace(UUID id) { return make(Kind::selectSpace, id); }
Op Op::split(std::optional<Pair> pair) {
    Op op = make(Kind::split);
    op.pair = pair;
    return op;
}

// The order is reversed because an inverse fits the state right after its own op: if A ran before
// B, B must be taken back first. The inverses stay in the journal and the flag alone blocks a
// second undo. An empty journal is not marked undone, so changes recorded later can still be taken
// back.
std::vector<Op> Journal::takeUndo() {
    if (inverses.empty() || undone) return {};
    undone = true;
    return {inverses.rbegin(), inverses.rend()};
}

std::string tabHandle(const UUID& id) { return handle('t', id); }
std::string folderHandle(const UUID& id) { return handle('g', id); }
std::string spaceHandle(const UUID& id) { return handle('s', id); }

std::string shortName(const SidebarItem& item) {
    if (const TabData* tab = item.tab()) {
        if (const auto url = URL::parse(tab->url)) {
            if (auto host = url->encodedHost(); host && !host->empty()) {
                if (host->starts_with("www.")) host->erase(0, 4);
                return *host;
            }
        }
    }
    return Text::graphemePrefix(item.displayTitle(), 40);
}

// Blank is tested after the trim, so a text of spaces and line breaks gives none rather than an
// empty name. The cut counts graphemes, so a character built from several code points is not
// split.
std::optional<std::string> cleaned(std::string_view text) {
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) return std::nullopt;
    return Text::graphemePrefix(trimmed, 60);
}

std::string describe(const Op& op) {
    const std::string quoted = std::string(open) + op.name + std::string(close);
    switch (op.kind) {
    case Op::Kind::createFolder: return "make folder " + quoted;
    case Op::Kind::removeEmptyFolder: return "remove an empty folder";
    case Op::Kind::renameFolder: return "rename a folder to " + quoted;
    case Op::Kind::move: return "move " + tabHandle(op.id);
    case Op::Kind::setHome: return "set " + tabHandle(op.id) + "'s home";
    case Op::Kind::archive: return "archive " + tabHandle(op.id);
    case Op::Kind::unarchive: return "restore " + tabHandle(op.id);
    case Op::Kind::createSpace: return "make space " + quoted;
    case Op::Kind::removeEmptySpace: return "remove an empty space";
    case Op::Kind::selectSpace: return "switch space";
    case Op::Kind::split: return "split view";
    }
    // The switch covers the whole enumeration, so this is reached just for a value outside it.
    return {};
}

namespace detail {
// A remembered position counts only if it is still in range and the item there has the id. If item
// 2 was erased, an item remembered at 5 now stands at 4, the test at 5 fails, and the rebuilt map
// gives 4. An id that is not in the list costs a full rebuild on each call.
std::optional<std::size_t> ItemLookup::find(const std::vector<SidebarItem>& items, const UUID& id) {
    if (const auto it = positions_.find(id); it != positions_.end() && it->second < items.size() && items[it->second].id == id)
        return it->second;
    positions_.clear();
    positions_.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) positions_.emplace(items[i].id, i);  // the first one stays
    const auto it = positions_.find(id);
    return it == positions_.end() ? std::nullopt : std::optional(it->second);
}
}  // namespace detail

namespace Tree {

// With a lookup the answer comes from its map; without one the list is scanned from the front.
std::optional<std::size_t> index(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup) {
    if (lookup) return lookup->find(items, id);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return i;
    return std::nullopt;
}

// The pointer goes into the vector, so it must not be used after an item is added to or erased
// from the list. An empty id gives null, which lets callers pass a parentID as it is.
const SidebarItem* item(const std::vector<SidebarItem>& items, const std::optional<UUID>& id, Lookup lookup) {
    if (!id) return nullptr;
    const auto i = index(items, *id, lookup);
    return i ? &items[*i] : nullptr;
}

// The order is the parent's own, but ids that match no item are dropped. An index into this result
// may therefore differ from the one that position gives.
std::vector<const SidebarItem*> children(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup) {
    std::vector<const SidebarItem*> out;
    const SidebarItem* parent = item(items, id, lookup);
    if (!parent) return out;
    for (const UUID& child : parent->children)
        if (const SidebarItem* c = item(items, child, lookup)) out.push_back(c);
    return out;
}

// Counts within the parent's stored child ids, including those that match no item, which is the
// same count insert uses. None when the item, its parent or the parent's entry for it is absent.
std::optional<std::size_t> position(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup) {
    const SidebarItem* it = item(items, id, lookup);
    if (!it) return std::nullopt;
    const SidebarItem* parent = item(items, it->parentID, lookup);
    if (!parent) return std::nullopt;
    const auto found = std::find(parent->children.begin(), parent->children.end(), id);
    if (found == parent->children.end()) return std::nullopt;
    return static_cast<std::size_t>(found - parent->children.begin());
}

// Changes the parent's child list alone; the caller sets the child's parentID. The place is
// clamped: with three children, none or 7 gives 3, -2 gives 0 and 1 stays 1. An unknown parent
// leaves the list as it is.
void insert(std::vector<SidebarItem>& items, const UUID& child, const UUID& parent, std::optional<std::int64_t> at, Lookup lookup) {
    const auto i = index(items, parent, lookup);
    if (!i) return;
    auto& list = items[*i].children;
    const auto size = static_cast<std::int64_t>(list.size());
    const std::int64_t where = !at || *at > size ? size : std::max<std::int64_t>(*at, 0);
    list.insert(list.begin() + where, child);
}

// Finds the list to change through the item's parentID, so it must run before that field is given
// its new value. The item itself stays in the flat list with its parentID unchanged, and repeated
// entries in the parent's list go too.
void detach(std::vector<SidebarItem>& items, const UUID& id, Lookup lookup) {
    const SidebarItem* it = item(items, id, lookup);
    if (!it || !it->parentID) return;
    const auto p = index(items, *it->parentID, lookup);
    if (!p) return;
    std::erase(items[*p].children, id);
}

// An item counts as inside itself. If folder A holds folder B, then B is inside A and A is inside
// A, but A is not inside B.
bool isInside(const std::vector<SidebarItem>& items, const UUID& id, const UUID& ancestor, Lookup lookup) {
    std::optional<UUID> current = id;
    // A path without a cycle visits no more items than the list holds, so the step limit cuts off
    // cycles alone.
    for (std::size_t steps = 0; current && steps <= items.size(); ++steps) {
        if (*current == ancestor) return true;
        const SidebarItem* it = item(items, current, lookup);
        if (!it) return false;
        current = it->parentID;
    }
    return false;
}

// The walk starts at the item itself, so a container gives its own kind and a tab in nested
// folders gives that of the container above them.
std::optional<ContainerKind> containerKind(const std::vector<SidebarItem>& items, const UUID& id, Lookup lookup) {
    const SidebarItem* it = item(items, id, lookup);
    for (std::size_t steps = 0; it && steps <= items.size(); ++steps) {
        if (const ContainerKind* kind = it->container()) return *kind;
        it = item(items, it->parentID, lookup);
    }
    return std::nullopt;
}

}  // namespace Tree

namespace {

// The id must be new and the parent must be a folder or a container; a blank name is refused.
std::optional<Op> applyCreateFolder(const Op& op, State& state) {
    auto& items = state.document.items;
    const auto name = cleaned(op.name);
    const SidebarItem* parent = Tree::item(items, op.parent, &state.lookup);
    if (Tree::index(items, op.id, &state.lookup) || !(isFolder(parent) || isContainer(parent)) || !name) return std::nullopt;
    SidebarItem folder = SidebarItem::folder(*name, op.parent, now());
    // The op's id is put on the folder so that later ops in the same list, and the inverse, can
    // name it.
    folder.id = op.id;
    // This may reallocate the list and leave `parent` dangling, so the insert below finds the
    // parent again by id.
    items.push_back(std::move(folder));
    Tree::insert(items, op.id, op.parent, op.index, &state.lookup);
    return Op::removeEmptyFolder(op.id);
}

std::optional<Op> applyRemoveEmptyFolder(const Op& op, State& state) {
    auto& items = state.document.items;
    const SidebarItem* folder = Tree::item(items, op.id, &state.lookup);
    if (!isFolder(folder) || !folder->children.empty() || !folder->parentID) return std::nullopt;
    // What the inverse needs is copied out here, because `folder` points into the list that the
    // erase below changes.
    const std::string title = folder->title.value_or("");
    const UUID parent = *folder->parentID;
    const auto at = Tree::position(items, op.id, &state.lookup);
    Tree::detach(items, op.id, &state.lookup);
    std::erase_if(items, [&](const SidebarItem& i) { return i.id == op.id; });
    return Op::createFolder(op.id, title, parent, at ? std::optional<std::int64_t>(*at) : std::nullopt);
}

// The cleaned name is what gets stored, so the title may be shorter than the name in the op.
std::optional<Op> applyRenameFolder(const Op& op, State& state) {
    const auto i = Tree::index(state.document.items, op.id, &state.lookup);
    const auto name = cleaned(op.name);
    if (!i || !state.document.items[*i].isFolder() || !name) return std::nullopt;
    SidebarItem& folder = state.document.items[*i];
    const std::string old = folder.title.value_or("");
    folder.title = *name;
    return Op::renameFolder(op.id, old);
}

std::optional<Op> applyMove(const Op& op, State& state) {
    auto& items = state.document.items;
    const auto i = Tree::index(items, op.id, &state.lookup);
    if (!i || !(items[*i].isTab() || items[*i].isFolder())) return std::nullopt;
    const SidebarItem* parent = Tree::item(items, op.parent, &state.lookup);
    // A target inside the moved folder is refused, since the folder would become its own ancestor
    // and its branch would be cut off from the container.
    if (!(isFolder(parent) || isContainer(parent)) || Tree::isInside(items, op.parent, op.id, &state.lookup)) return std::nullopt;
    const auto oldParent = items[*i].parentID;
    const auto at = Tree::position(items, op.id, &state.lookup);
    if (!oldParent || !at) return std::nullopt;
    // The index counts places after the item has been taken out. In A, B, C, moving A to index 1
    // leaves B, C and then gives B, A, C; the inverse with index 0 leads back to A, B, C.
    Tree::detach(items, op.id, &state.lookup);
    Tree::insert(items, op.id, op.parent, op.index, &state.lookup);
    // Set last because detach reads the old parentID. The index `i` still holds, as detach and
    // insert change child lists and not the item list.
    items[*i].parentID = op.parent;
    return Op::move(op.id, *oldParent, static_cast<std::int64_t>(*at));
}

std::optional<Op> applySetHome(const Op& op, State& state) {
    const auto i = Tree::index(state.document.items, op.id, &state.lookup);
    if (!i) return std::nullopt;
    TabData* tab = state.document.items[*i].tab();
    if (!tab) return std::nullopt;
    // Built before the two assignments below, which overwrite the values it has to keep.
    Op inverse = Op::setHome(op.id, tab->savedURL, tab->homeTitle);
    tab->savedURL = op.savedURL;
    tab->homeTitle = op.homeTitle;
    return inverse;
}

std::optional<Op> applyArchive(const Op& op, State& state) {
    auto& items = state.document.items;
    const SidebarItem* tab = Tree::item(items, op.id, &state.lookup);
    if (!tab || !tab->isTab() || !tab->parentID) return std::nullopt;
    const auto at = Tree::position(items, op.id, &state.lookup);
    if (!at) return std::nullopt;
    // A copy, because the erase below invalidates `tab`. The kind and the folder test also have to
    // come before it, as both start from the item's place in the tree.
    const SidebarItem copy = *tab;
    const auto kind = Tree::containerKind(items, op.id, &state.lookup);
    const bool inFolder = isFolder(Tree::item(items, copy.parentID, &state.lookup));
    Tree::detach(items, op.id, &state.lookup);
    std::erase_if(items, [&](const SidebarItem& i) { return i.id == op.id; });
    // Favorites count as pinned here, as does a tab in a folder under either section. A tab with
    // no container above it does not.
    const bool wasPinned = kind && kind->kind != ContainerKind::Kind::today;
    // The record goes in at the front to keep the newest first, which is why cutting the tail
    // below drops the oldest. The parent is recorded just when it is a folder; a section's
    // container is left out.
    state.archive.insert(state.archive.begin(),
                         ArchivedItem(now(), ArchiveReason::manual, kind ? std::optional(kind->spaceID) : std::nullopt,
                                      wasPinned, copy, std::nullopt,
                                      inFolder ? copy.parentID : std::nullopt, static_cast<std::int64_t>(*at)));
    // The archive's own limit: the newest records are kept.
    if (const auto over = ArchiveLimit::overflow(static_cast<std::int64_t>(state.archive.size())))
        state.archive.resize(state.archive.size() - static_cast<std::size_t>(over));
    return Op::unarchive(op.id, *copy.parentID, static_cast<std::int64_t>(*at));
}

// The tab must be absent from the document and the parent present, so a tab cannot be restored
// twice.
std::optional<Op> applyUnarchive(const Op& op, State& state) {
    auto& items = state.document.items;
    if (Tree::index(items, op.id, &state.lookup) || !Tree::index(items, op.parent, &state.lookup)) return std::nullopt;
    // The search runs from the newest record, so the latest one wins if the same tab was archived
    // more than once.
    const auto entry = std::find_if(state.archive.begin(), state.archive.end(),
                                    [&](const ArchivedItem& a) { return a.item.id == op.id; });
    if (entry == state.archive.end()) return std::nullopt;
    // Copied out first, since erasing the record destroys the item it holds.
    SidebarItem item = entry->item;
    state.archive.erase(entry);
    item.parentID = op.parent;
    items.push_back(std::move(item));
    Tree::insert(items, op.id, op.parent, op.index, &state.lookup);
    return Op::archive(op.id);
}

std::optional<Op> applyCreateSpace(const Op& op, State& state) {
    auto& document = state.document;
    const auto name = cleaned(op.name);
    if (!name || std::any_of(document.spaces.begin(), document.spaces.end(), [&](const Space& s) { return s.id == op.id; }))
        return std::nullopt;
    const Date at = now();
    // The op fixes the space's id, but the three container ids are drawn anew each time it is
    // applied.
    const UUID favorites = UUID::random(), pinned = UUID::random(), today = UUID::random();
    document.items.push_back(SidebarItem::container(ContainerKind::favorites(op.id), favorites, at));
    document.items.push_back(SidebarItem::container(ContainerKind::pinned(op.id), pinned, at));
    document.items.push_back(SidebarItem::container(ContainerKind::today(op.id), today, at));
    const auto& presets = SpaceTheme::presets();
    // Themes go round by the number of spaces in the order: with five presets and seven spaces,
    // the new one gets the preset at index 2.
    const SpaceTheme theme = presets[document.spaceOrder.size() % presets.size()];
    document.spaces.emplace_back(op.id, *name, "", theme, favorites, pinned, today, at, MobileProfiles::known(op.profile, document));
    document.spaceOrder.push_back(op.id);
    return Op::removeEmptySpace(op.id);
}

// Refuses the space on screen and the last one left, so state.space keeps naming a space that
// exists. The other two grounds are an unknown id and a section that still has children.
std::optional<Op> applyRemoveEmptySpace(const Op& op, State& state) {
    auto& document = state.document;
    const auto space = std::find_if(document.spaces.begin(), document.spaces.end(), [&](const Space& s) { return s.id == op.id; });
    if (op.id == state.space || document.spaceOrder.size() < 2 || space == document.spaces.end()) return std::nullopt;
    const UUID containers[] = {space->favoritesContainerID, space->pinnedContainerID, space->todayContainerID};
    for (const UUID& c : containers)
        if (const SidebarItem* item = Tree::item(document.items, c, &state.lookup); item && !item->children.empty()) return std::nullopt;
    // Title and profile are read here because the erase from document.spaces below invalidates
    // `space`.
    Op inverse = Op::createSpace(op.id, space->title(), space->profileID);
    std::erase_if(document.items, [&](const SidebarItem& i) { return std::ranges::find(containers, i.id) != std::end(containers); });
    std::erase_if(document.spaces, [&](const Space& s) { return s.id == op.id; });
    std::erase(document.spaceOrder, op.id);
    return inverse;
}

// Changes the space on screen and nothing else; the selected tab and the split stay as they were.
// Choosing the space already shown fits too, and its inverse is the same op.
std::optional<Op> applySelectSpace(const Op& op, State& state) {
    const auto& spaces = state.document.spaces;
    if (std::none_of(spaces.begin(), spaces.end(), [&](const Space& s) { return s.id == op.id; })) return std::nullopt;
    Op inverse = Op::selectSpace(state.space);
    state.space = op.id;
    return inverse;
}

// No pair means closing the split, which fits even when none is open. A given pair must name two
// different tabs that exist. The inverse holds the former pair, or none.
std::optional<Op> applySplit(const Op& op, State& state) {
    if (op.pair) {
        const auto isTab = [&](const UUID& id) {
            const SidebarItem* item = Tree::item(state.document.items, id, &state.lookup);
            return item && item->isTab();
        };
        if (op.pair->left == op.pair->right || !isTab(op.pair->left) || !isTab(op.pair->right)) return std::nullopt;
    }
    Op inverse = Op::split(state.split);
    state.split = op.pair;
    return inverse;
}

}  // namespace

// The helpers finish their tests before their first change, and that order is what leaves the
// state untouched on a refusal. A new kind has to keep to it.
std::optional<Op> apply(const Op& op, State& state) {
    switch (op.kind) {
    case Op::Kind::createFolder: return applyCreateFolder(op, state);
    case Op::Kind::removeEmptyFolder: return applyRemoveEmptyFolder(op, state);
    case Op::Kind::renameFolder: return applyRenameFolder(op, state);
    case Op::Kind::move: return applyMove(op, state);
    case Op::Kind::setHome: return applySetHome(op, state);
    case Op::Kind::archive: return applyArchive(op, state);
    case Op::Kind::unarchive: return applyUnarchive(op, state);
    case Op::Kind::createSpace: return applyCreateSpace(op, state);
    case Op::Kind::removeEmptySpace: return applyRemoveEmptySpace(op, state);
    case Op::Kind::selectSpace: return applySelectSpace(op, state);
    case Op::Kind::split: return applySplit(op, state);
    }
    return std::nullopt;
}

// Ops are tried one upon another, so a list may create a folder and then move a tab into it, while
// the reverse order fails at the move. `scratch` must not be the same object as `state`, because
// the ops change it. After a failure it holds the result of the ops before the failing one.
std::optional<std::string> check(const std::vector<Op>& ops, const State& state, State& scratch) {
    scratch = state;
    for (const Op& op : ops)
        if (!apply(op, scratch)) return "Step " + describe(op) + " doesn't fit the sidebar as it is now.";
    return std::nullopt;
}

std::optional<std::string> check(const std::vector<Op>& ops, const State& state) {
    State copy;
    return check(ops, state, copy);
}

namespace {

std::string quotedTitle(const std::string& title) {
    return std::string(open) + (title.empty() ? std::string("Space") : title) + std::string(close);
}

// Holds references to the state and marks, so both must outlive it. `lines` and `expanded` are
// shared by the walks of the three sections: a folder listed in two of them shows its contents in
// the first one walked.
struct Lister {
    const State& state;
    const std::map<UUID, std::string>& marks;
    std::vector<std::string> lines;
    // A synced document may list a folder under itself or twice: each folder's line stands
    // wherever it is listed, its contents only under the first. Contents more than `deepest`
    // folders down are not listed, so that indentation cannot outgrow the document.
    std::unordered_set<UUID> expanded;
    // The stack holds at most 64 frames, the container's and 63 nested folders', so the widest
    // indent is 126 spaces.
    static constexpr std::size_t deepest = 64;

    // Goes depth first with its own stack instead of recursion, so a folder's line comes right
    // before its contents. A container that was already walked adds no lines.
    void walk(const UUID& container) {
        struct Frame {
            std::vector<const SidebarItem*> children;
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        if (!expanded.insert(container).second) return;
        stack.push_back({Tree::children(state.document.items, container, &state.lookup)});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.children.size()) {
                stack.pop_back();
                continue;
            }
            // The step to the next child is taken before a folder is pushed, so the parent resumes
            // after that folder once its frame is popped.
            const SidebarItem* child = frame.children[frame.next++];
            // Direct children of the container are not indented; each folder level adds two
            // spaces.
            const std::string indent((stack.size() - 1) * 2, ' ');
            if (child->isFolder()) {
                lines.push_back(indent + "- folder " + folderHandle(child->id) + " " + std::string(open) + child->displayTitle() +
                                std::string(close) + (child->children.empty() ? " (empty)" : ""));
                // Depth is tested first, so a folder that is too deep here is not marked as
                // expanded and can still show its contents where it is listed higher up. The push
                // may invalidate `frame`, which is not used again in this pass.
                if (stack.size() < deepest && expanded.insert(child->id).second) stack.push_back({Tree::children(state.document.items, child->id, &state.lookup)});
            } else if (child->isTab()) {
                tabLine(*child, indent);
            }
        }
    }

    void tabLine(const SidebarItem& item, const std::string& indent) {
        const std::string& url = item.tab()->url;
        std::string place;
        const auto parsed = URL::parse(url);
        if (const auto host = parsed ? parsed->encodedHost() : std::nullopt) {
            place = host->starts_with("www.") ? host->substr(4) : *host;
        } else if (parsed && parsed->hasAuthority()) {
            place = "";  // a host that is there but empty
        } else {
            // Text that does not parse, or an address with no host part, is shown as written, up
            // to 40 graphemes.
            place = Text::graphemePrefix(url, 40);
        }
        std::vector<std::string> shown;
        if (state.selectedTab == item.id) shown.push_back("selected");
        if (state.agentTab == item.id) shown.push_back("you are working in it");
        if (const auto mark = marks.find(item.id); mark != marks.end()) shown.push_back(mark->second);
        std::string line = indent + "- " + tabHandle(item.id) + " " + std::string(open) +
                           Text::graphemePrefix(item.displayTitle(), 60) + std::string(close) + " " + place;
        if (!shown.empty()) {
            line += " [";
            for (std::size_t i = 0; i < shown.size(); ++i) line += (i ? ", " : "") + shown[i];
            line += "]";
        }
        lines.push_back(std::move(line));
    }
};

}  // namespace

std::string listing(const State& state, const std::map<UUID, std::string>& marks) {
    const auto& document = state.document;
    const auto shown = std::find_if(document.spaces.begin(), document.spaces.end(), [&](const Space& s) { return s.id == state.space; });
    if (shown == document.spaces.end()) return "No space.";
    Lister lister{state, marks, {}};
    auto& lines = lister.lines;
    lines.push_back("Space " + quotedTitle(shown->title()) + " (" + spaceHandle(shown->id) + ", profile " +
                    MobileProfiles::name(MobileProfiles::profileID(shown->id, document), document) + "), on screen");
    for (const auto& [label, container] : {std::pair{"Favorites", shown->favoritesContainerID},
                                           std::pair{"Pinned", shown->pinnedContainerID},
                                           std::pair{"Today", shown->todayContainerID}}) {
        const std::size_t header = lines.size();
        lines.push_back(std::string(label) + ":");
        lister.walk(container);
        // If the walk added nothing, the last line is still the header, which then reads "Pinned:
        // (none)", for example.
        if (lines.size() == header + 1) lines.back() += " (none)";
    }
    if (state.split) lines.push_back("Split View: " + tabHandle(state.split->left) + " | " + tabHandle(state.split->right));
    std::vector<std::string> others;
    for (const UUID& id : document.spaceOrder) {
        const auto space = std::find_if(document.spaces.begin(), document.spaces.end(), [&](const Space& s) { return s.id == id; });
        // Skips ids in the order that have no space, the space already shown above, and spaces
        // that have a standalone window.
        if (space == document.spaces.end() || space->id == state.space || space->standaloneWindowID) continue;
        others.push_back("- " + spaceHandle(space->id) + " " + quotedTitle(space->title()) + ", profile " +
                         MobileProfiles::name(MobileProfiles::profileID(space->id, document), document));
    }
    if (!others.empty()) {
        lines.push_back("Other spaces:");
        lines.insert(lines.end(), others.begin(), others.end());
    }
    std::string out;
    // Line breaks go between lines, so the text does not end with one.
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace morvane::MobileAgentSidebar
