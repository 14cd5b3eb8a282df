/*
 * Turns one sidebar request into a list of ops and a message, or into a Refusal, leaving the given
 * state unchanged. The function plan picks a Planner method; the method resolves handles against
 * the planner's working copy, checks the rules, and records each step through add, which applies
 * it to that copy first. Later steps therefore see the results of earlier ones, and a Refusal that
 * reaches plan drops the whole list of ops. Tabs that get moved or split are collected beside the
 * ops. Before a plan is returned, check goes over the ops against the starting state. A list
 * request skips the planner altogether.
 */
#include <algorithm>
#include <array>
#include <set>
#include <unordered_set>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextFolding.h"
#include "MorvaneCore/Tasks/MobileAgentSidebar.h"
#include "MorvaneCore/Profiles/MobileProfiles.h"
#include "MorvaneCore/Tasks/MobileTaskLife.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

namespace morvane::MobileAgentSidebar {

namespace {
const std::string open = "\u201C", close = "\u201D";
using Kind = ContainerKind::Kind;

std::string inQuotes(const std::string& text) { return open + text + close; }
std::string spaceTitle(const std::string& title) { return title.empty() ? "Space" : title; }

// The first two id bytes a handle with that letter names, compared without making texts.
std::optional<std::array<std::uint8_t, 2>> handleKey(std::string_view handle, char letter) {
    const std::string key = Text::lowercased(Text::trimmingWhitespace(handle));
    // Accepts just the letter plus four hex digits, in upper or lower case and with space around
    // them. Other text gives no key, and named treats a missing key as matching nothing, so
    // callers need no separate test for malformed handles.
    if (key.size() != 5 || key[0] != letter) return std::nullopt;
    std::array<std::uint8_t, 2> bytes{};
    for (int i = 0; i < 4; ++i) {
        const char c = key[1 + i];
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) return std::nullopt;
        // Two digits fill one byte, high half first: in "t1a2b" the 1 and a make 0x1a, then the 2
        // and b make 0x2b.
        bytes[i / 2] = static_cast<std::uint8_t>(bytes[i / 2] << 4 | v);
    }
    return bytes;
}

bool named(const UUID& id, const std::optional<std::array<std::uint8_t, 2>>& key) {
    return key && id.bytes()[0] == (*key)[0] && id.bytes()[1] == (*key)[1];
}

bool sameIgnoringCaseAndDiacritics(std::string_view a, std::string_view b) {
    return Text::caseAndDiacriticFolded(a) == Text::caseAndDiacriticFolded(b);
}

// isTab is tested first because tab() returns a pointer, which may be followed only when the item
// is a tab.
bool isOwnPage(const SidebarItem& item) { return item.isTab() && item.tab()->url.starts_with("morvane://"); }
bool isTaskPage(const SidebarItem& item) { return item.isTab() && TaskAddress::isTask(item.tab()->url); }

std::string joined(const std::vector<std::string>& parts, std::string_view by) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(by) : "") + parts[i];
    return out;
}
}  // namespace

// Finds the space on screen by its id. If the document no longer holds that id, the first space
// stands in for it; an empty list has to be refused first, because front() on it would be
// undefined. The result is a copy, so it stays readable after later ops change the document.
Space Planner::current() const {
    const auto& spaces = work.document.spaces;
    const auto found = std::find_if(spaces.begin(), spaces.end(), [&](const Space& s) { return s.id == work.space; });
    if (found != spaces.end()) return *found;
    if (spaces.empty()) throw Refusal("The sidebar has no space. Nothing was changed; list the sidebar again.");
    return spaces.front();
}

void Planner::add(const Op& op) {
    // The op is recorded only after it has worked on the copy, so the list never holds a step that
    // failed here. The throw abandons the request midway, which is harmless because the changes so
    // far exist only in the copy.
    if (!apply(op, work)) throw Refusal("Couldn't " + describe(op) + ": the sidebar changed. Nothing was changed; list it again.");
    ops.push_back(op);
}

SidebarItem Planner::tab(std::string_view handle) const {
    const auto tabKey = handleKey(handle, 't');
    const auto folderKey = handleKey(handle, 'g');
    // A handle has one leading letter, so at most one of the two keys is set. A g handle can't
    // match a tab; this flag lets its refusal say that a folder was named instead of claiming
    // nothing was found.
    bool folderNamed = false;
    for (const SidebarItem& item : work.document.items) {
        // Returned by value: callers keep the item across add, which changes the list being
        // searched here. The price is that its fields show the moment of lookup, not the effect of
        // later ops.
        if (item.isTab() && named(item.id, tabKey)) return item;
        folderNamed = folderNamed || (item.isFolder() && named(item.id, folderKey));
    }
    if (folderNamed) throw Refusal(std::string(handle) + " is a folder, not a tab.");
    throw Refusal("No tab " + std::string(handle) + ". List the sidebar for the tabs' ids.");
}

SidebarItem Planner::folder(std::string_view handle) const {
    const auto key = handleKey(handle, 'g');
    for (const SidebarItem& item : work.document.items)
        if (item.isFolder() && named(item.id, key)) return item;
    throw Refusal("No folder " + std::string(handle) + ". Folders' ids start with g; list the sidebar for them.");
}

Space Planner::space(std::string_view text) const {
    const std::string key = Text::trimmingWhitespace(text);
    // An id is tried before a title. Text shaped like a handle that matches no space falls through
    // to the titles, so a space titled "s1234" can still be reached by name.
    const auto byHandle = handleKey(key, 's');
    const auto& spaces = work.document.spaces;
    for (const Space& s : spaces)
        if (named(s.id, byHandle)) return s;
    // All matches are gathered rather than the first, because titles that differ only in case or
    // accents count as equal here and a wrong guess would act on the wrong space. The pointers
    // stay good since no op is added in this method.
    std::vector<const Space*> titled;
    for (const Space& s : spaces)
        if (sameIgnoringCaseAndDiacritics(s.title(), key)) titled.push_back(&s);
    if (titled.size() == 1) return *titled.front();
    if (titled.size() > 1) throw Refusal("More than one space is called " + inQuotes(key) + "; use its id.");
    std::vector<std::string> list;
    for (const Space& s : spaces) list.push_back(spaceHandle(s.id) + " " + inQuotes(spaceTitle(s.title())));
    throw Refusal("No space " + inQuotes(key) + ". The spaces are: " + joined(list, ", ") + ".");
}

std::optional<Space> Planner::spaceOf(const UUID& id) const {
    const auto kind = Tree::containerKind(work.document.items, id, &work.lookup);
    // Nothing comes back both when the item has no known container and when the container's space
    // isn't in the document. Callers must handle that case before reading a container id from the
    // result.
    if (!kind) return std::nullopt;
    const auto& spaces = work.document.spaces;
    const auto found = std::find_if(spaces.begin(), spaces.end(), [&](const Space& s) { return s.id == kind->spaceID; });
    return found == spaces.end() ? std::nullopt : std::optional(*found);
}

std::string Planner::profileName(const std::optional<Space>& space) const {
    return MobileProfiles::name(space ? MobileProfiles::profileID(space->id, work.document) : std::nullopt, work.document);
}

std::string Planner::name(const SidebarItem& item) const {
    // The title is cut to 40 graphemes to keep messages short without splitting a character. The
    // handle follows it, so tabs with the same title can be told apart and the id can be used in a
    // next request.
    return inQuotes(Text::graphemePrefix(item.displayTitle(), 40)) + " (" +
           (item.isFolder() ? folderHandle(item.id) : tabHandle(item.id)) + ")";
}

// Called before a move is added, since spaceOf reads the item's place in the working copy and
// would already give the target's space afterwards.
void Planner::sameProfile(const SidebarItem& item, const UUID& target) const {
    const auto from = spaceOf(item.id), to = spaceOf(target);
    const auto profile = [&](const std::optional<Space>& s) { return s ? MobileProfiles::profileID(s->id, work.document) : std::nullopt; };
    // The profiles are compared, not the spaces, so a move between two spaces on one profile
    // passes. An unknown space counts as having no profile, and two missing profiles are equal.
    if (profile(from) == profile(to)) return;
    const auto title = [](const std::optional<Space>& s) { return inQuotes(spaceTitle(s ? s->title() : "")); };
    throw Refusal(name(item) + " is in " + title(from) + " on the " + profileName(from) + " profile, and " + title(to) +
                  " is on the " + profileName(to) +
                  " profile. Moving it would change which sign-ins and cookies it uses, so nothing was moved. Tell the user; "
                  "they can move it themselves.");
}

std::optional<ContainerKind> Planner::sectionOf(const UUID& id) const { return Tree::containerKind(work.document.items, id, &work.lookup); }

// The shared last step of tab moves. It doesn't test profiles or page kinds, so callers do that
// first where the target calls for it.
void Planner::place(const SidebarItem& item, const UUID& parent, std::optional<std::int64_t> index) {
    const auto target = sectionOf(parent);
    const bool toToday = target && target->kind == Kind::today;
    if (const TabData* tab = item.tab()) {
        // Read before the move below; once that is applied, the tab would no longer be found in
        // Today and the home would not be set.
        const auto from = sectionOf(item.id);
        // A tab leaving Today for another section gets its present address as its home, with its
        // saved title if it has one. A tab moved within Today, or already outside it, skips this
        // and keeps the home it has.
        if (from && from->kind == Kind::today && !toToday)
            add(Op::setHome(item.id, tab->url, tab->savedTitle.empty() ? std::nullopt : std::optional(tab->savedTitle)));
    }
    add(Op::move(item.id, parent, index));
    if (item.isTab()) placed.push_back(item.id);
}

const std::vector<std::string>& Planner::distinct(const std::vector<std::string>& handles) const {
    if (handles.empty()) throw Refusal("Name at least one tab by its id.");
    // Lowercased because handleKey ignores case: "T1A2B" and "t1a2b" name one tab and would
    // otherwise move it twice. The method hands back its own argument by reference, so callers can
    // loop over the result directly as long as the list they passed lives.
    std::set<std::string> seen;
    for (const std::string& handle : handles)
        if (!seen.insert(Text::lowercased(handle)).second) throw Refusal(handle + " is named twice.");
    return handles;
}

// Moves a tab out to Pinned, Favorites or a folder, with the checks those targets need. The task
// test comes before the own-page test, so an address that met both would get the task message.
void Planner::fileTab(const SidebarItem& item, const UUID& parent, std::optional<std::int64_t> index) {
    if (isTaskPage(item)) throw Refusal(name(item) + " is a task; it stays in the Tasks section.");
    if (isOwnPage(item)) throw Refusal(name(item) + " is Morvane's own page; it stays in Today.");
    if (item.id == parent) return;
    sameProfile(item, parent);
    place(item, parent, index);
}

std::string Planner::count(std::int64_t n, std::string_view noun) {
    return Text::plural(n, noun);
}

// Builds up to two sentences and leaves out an empty one. With one tab pinned and one skipped it
// reads "Pinned: A. Left as they were (already pinned): B.", where A and B are the results of
// name.
std::string Planner::report(const std::vector<std::string>& done, std::string_view verb, const std::vector<std::string>& left,
                            std::string_view reason) {
    std::vector<std::string> sentences;
    if (!done.empty()) sentences.push_back(std::string(verb) + ": " + joined(done, ", ") + ".");
    if (!left.empty()) sentences.push_back("Left as they were (" + std::string(reason) + "): " + joined(left, ", ") + ".");
    return joined(sentences, " ");
}

std::optional<SidebarItem> Planner::sameNameFolder(const UUID& parent, std::string_view name,
                                                   const std::optional<UUID>& except) const {
    // Only direct children are compared, so the same folder name may occur at another level. The
    // parameter except leaves out the folder being renamed; without it, changing "Cafe" to "Café"
    // would find the folder itself and be refused.
    const std::string key = Text::caseAndDiacriticFolded(name);
    for (const SidebarItem* child : Tree::children(work.document.items, parent, &work.lookup))
        if (child->isFolder() && child->id != except && Text::caseAndDiacriticFolded(child->title.value_or("")) == key)
            return *child;
    return std::nullopt;
}

// Folders, moves and groups.

std::string Planner::createFolder(std::string_view rawName, const std::optional<std::string>& parent,
                                  const std::vector<std::string>& tabs) {
    const auto name = cleaned(rawName);
    if (!name) throw Refusal("A folder needs a name.");
    // Pinned of the space on screen is the default. A parent folder replaces it only after proving
    // to be in Pinned itself, so the new folder ends up in that section either way.
    UUID container = current().pinnedContainerID;
    std::optional<SidebarItem> inside;
    if (parent && !parent->empty()) {
        const SidebarItem p = folder(*parent);
        const auto kind = sectionOf(p.id);
        if (!kind || kind->kind != Kind::pinned) throw Refusal("Folders go in Pinned; " + inQuotes(p.displayTitle()) + " isn't there.");
        container = p.id;
        inside = p;
    }
    if (const auto same = sameNameFolder(container, *name, std::nullopt))
        throw Refusal("There is already a folder " + inQuotes(same->displayTitle()) + " (" + folderHandle(same->id) +
                      ") there. Move the tabs into it with move, or pick another name.");
    // The id is made here rather than when the op is applied, so that the moves below and the
    // message can refer to the new folder. Index 0 puts it first in its container.
    const UUID id = UUID::random();
    add(Op::createFolder(id, *name, container, 0));
    if (!tabs.empty()) {
        // Every handle is resolved before the first tab moves. A wrong one refuses the whole
        // request, and the new folder goes with it because its op is dropped too.
        std::vector<SidebarItem> found;
        for (const std::string& handle : distinct(tabs)) found.push_back(tab(handle));
        for (const SidebarItem& t : found) fileTab(t, id, std::nullopt);
    }
    std::string message = "Made folder " + inQuotes(*name) + " (" + folderHandle(id) + ") in Pinned";
    if (inside) message += " inside " + inQuotes(inside->displayTitle());
    if (!tabs.empty()) message += " with " + count(static_cast<std::int64_t>(tabs.size()), "tab");
    return message + ".";
}

std::string Planner::renameFolder(std::string_view handle, std::string_view rawName) {
    const SidebarItem f = folder(handle);
    const auto name = cleaned(rawName);
    if (!name) throw Refusal("A folder needs a name.");
    // An exact comparison, so a change of case or accents alone still counts as a rename. A name
    // that is already right returns a message with no op.
    if (f.title && *f.title == *name) return "The folder is already called " + inQuotes(*name) + ".";
    if (f.parentID)
        if (const auto same = sameNameFolder(*f.parentID, *name, f.id))
            throw Refusal("There is already a folder " + inQuotes(same->displayTitle()) + " (" + folderHandle(same->id) +
                          ") beside it. Pick another name.");
    // Taken before the op so that the message can show the old name beside the new one.
    const std::string old = f.displayTitle();
    add(Op::renameFolder(f.id, *name));
    return "Renamed folder " + inQuotes(old) + " to " + inQuotes(*name) + ".";
}

std::string Planner::move(const std::vector<std::string>& ids, const Destination& to, std::optional<std::int64_t> index) {
    UUID target;
    std::string label;
    // The destination is resolved once, before the loop, so all items of the request go to the
    // same container, and a wrong folder handle is refused before anything moves.
    switch (to.kind) {
    case Destination::Kind::favorites: target = current().favoritesContainerID, label = "Favorites"; break;
    case Destination::Kind::pinned: target = current().pinnedContainerID, label = "Pinned"; break;
    case Destination::Kind::today: target = current().todayContainerID, label = "Today"; break;
    case Destination::Kind::folder: {
        const SidebarItem d = folder(to.folder);
        target = d.id, label = inQuotes(d.displayTitle());
        break;
    }
    }
    const auto& handles = distinct(ids);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // A sum past the integer range stays at its largest value, which still means last.
        std::optional<std::int64_t> position;
        // Items take consecutive places in the order given: index 2 with three ids gives 2, 3 and
        // 4. The test subtracts before adding because signed overflow is undefined. Without an
        // index, position stays empty for each item.
        if (index) position = *index > INT64_MAX - static_cast<std::int64_t>(i) ? INT64_MAX : *index + static_cast<std::int64_t>(i);
        const std::string& handle = handles[i];
        if (Text::lowercased(handle).starts_with("g")) {
            const SidebarItem f = folder(handle);
            const auto targetKind = sectionOf(target);
            // A folder as destination isn't enough: that folder must itself be found in Pinned, or
            // a folder could be carried into another section through it.
            const bool intoPinned = to.kind == Destination::Kind::pinned ||
                                    (to.kind == Destination::Kind::folder && targetKind && targetKind->kind == Kind::pinned);
            if (!intoPinned) throw Refusal("Folders live in Pinned; " + inQuotes(f.displayTitle()) + " can't go to " + label + ".");
            // Asked against the working copy, so folders moved earlier in this same request count.
            // Moving a folder into its own contents would cut both off from the container above
            // them.
            if (Tree::isInside(work.document.items, target, f.id, &work.lookup)) throw Refusal("A folder can't go inside itself.");
            sameProfile(f, target);
            add(Op::move(f.id, target, position));
            // Moving a folder brings its tabs along at every depth, and they belong in placed like
            // tabs moved singly. This walk gathers the ids of all descendants with a stack instead
            // of recursion.
            std::unordered_set<UUID> inside;
            std::vector<UUID> pending{f.id};
            while (!pending.empty()) {
                const UUID next = pending.back();
                pending.pop_back();
                for (const SidebarItem* child : Tree::children(work.document.items, next, &work.lookup))
                    if (inside.insert(child->id).second) pending.push_back(child->id);  // each once, so a cycle ends
            }
            // Goes through the document's items rather than the set, which has no fixed order, so
            // the tabs are added in a repeatable order and nested folders are left out.
            for (const SidebarItem& item : work.document.items)
                if (item.isTab() && inside.contains(item.id)) placed.push_back(item.id);
        } else {
            const SidebarItem t = tab(handle);
            if (isTaskPage(t)) throw Refusal(name(t) + " is a task; it stays in the Tasks section.");
            // Today bypasses fileTab, which refuses Morvane's own pages; those may be moved within
            // Today. The profile test that fileTab would have made is therefore made here.
            if (to.kind == Destination::Kind::today) {
                sameProfile(t, target);
                place(t, target, position);
            } else {
                fileTab(t, target, position);
            }
        }
    }
    std::string message = "Moved " + count(static_cast<std::int64_t>(handles.size()), "item") + " to " + label;
    if (index) message += " at position " + std::to_string(*index);
    return message + ".";
}

std::string Planner::group(const std::vector<Group>& groups) {
    if (groups.empty()) throw Refusal("group needs at least one group.");
    std::vector<std::string> all;
    for (const Group& g : groups) all.insert(all.end(), g.tabs.begin(), g.tabs.end());
    // Called for its refusals only. The handles of all groups are checked together, so a tab named
    // in two groups is caught as well as one repeated within a group.
    distinct(all);
    // This pass checks every name and tab count before any op is planned. Names are compared after
    // the cut to 60 graphemes, so two long names that differ only beyond that point are refused as
    // equal. It also turns away blank names before the next pass dereferences the result of
    // cleaned.
    std::set<std::string> names;
    for (const Group& g : groups) {
        std::string key = Text::trimmingWhitespaceAndNewlines(g.name);
        if (key.empty()) throw Refusal("Each group needs a folder name.");
        key = Text::graphemePrefix(key, 60);
        if (g.tabs.empty()) throw Refusal("Group " + inQuotes(key) + " has no tabs.");
        if (!names.insert(Text::lowercased(key)).second) throw Refusal("Two groups are called " + inQuotes(key) + "; merge them.");
    }
    std::int64_t made = 0;
    std::vector<std::string> lines;
    for (const Group& g : groups) {
        const std::string name = *cleaned(g.name);
        const UUID pinned = current().pinnedContainerID;
        UUID folderID;
        const auto reused = sameNameFolder(pinned, name, std::nullopt);
        if (reused) {
            folderID = reused->id;
        } else {
            folderID = UUID::random();
            // Only new folders use up an index, which keeps them in request order at the top of
            // Pinned. If the second of three groups reuses a folder, the first gets 0 and the
            // third gets 1.
            add(Op::createFolder(folderID, name, pinned, made++));
        }
        std::vector<SidebarItem> found;
        for (const std::string& handle : g.tabs) found.push_back(tab(handle));
        std::vector<std::string> handles;
        for (const SidebarItem& t : found) {
            handles.push_back(tabHandle(t.id));
            // Looked up again: an earlier tab of the group may have moved it.
            const SidebarItem* now = Tree::item(work.document.items, t.id, &work.lookup);
            // A tab already directly in the folder needs no move, and skipping it before the page
            // and profile checks leaves its position alone. Its handle was added above, so the
            // message still lists it.
            if (now && now->parentID == folderID) continue;
            if (isTaskPage(t)) throw Refusal(this->name(t) + " is a task; it stays in the Tasks section.");
            if (isOwnPage(t)) throw Refusal(this->name(t) + " is Morvane's own page; it stays in Today.");
            sameProfile(t, folderID);
            place(now ? *now : t, folderID, std::nullopt);
        }
        lines.push_back(inQuotes(name) + " (" + folderHandle(folderID) + ")" + (reused ? ", already there," : "") + " with " +
                        joined(handles, ", "));
    }
    return "Grouped " + count(static_cast<std::int64_t>(all.size()), "tab") + " into " +
           count(static_cast<std::int64_t>(groups.size()), "folder") + " in Pinned: " + joined(lines, "; ") + ".";
}

// Pins, favorites, archive, splits and spaces.

std::string Planner::fileInSection(const std::vector<std::string>& handles, ContainerKind::Kind section,
                                   std::string_view verb, std::string_view reason) {
    std::vector<std::string> done, left;
    for (const std::string& handle : distinct(handles)) {
        const SidebarItem t = tab(handle);
        const auto now = sectionOf(t.id);
        // An empty space here means either that the tab is already in the section or that its
        // space can't be found. Both are reported as left, and the remaining tabs are still
        // handled.
        const auto space = now && now->kind == section ? std::nullopt : spaceOf(t.id);
        if (!space) {
            left.push_back(name(t));
            continue;
        }
        // The container comes from the tab's own space, which need not be the one on screen, so
        // pinning never carries a tab to another space.
        fileTab(t, section == Kind::pinned ? space->pinnedContainerID : space->favoritesContainerID, std::nullopt);
        done.push_back(name(t));
    }
    return report(done, verb, left, reason);
}

std::string Planner::takeToToday(const std::vector<std::string>& handles, ContainerKind::Kind section,
                                 std::string_view verb, std::string_view reason) {
    std::vector<std::string> done, left;
    for (const std::string& handle : distinct(handles)) {
        const SidebarItem t = tab(handle);
        const auto now = sectionOf(t.id);
        // Unpinning a favorite refuses the whole request, while a tab in Today is merely listed as
        // left: the favorite has an action of its own that the message can point to.
        if (section == Kind::pinned && now && now->kind == Kind::favorites)
            throw Refusal(name(t) + " is a favorite; use unfavorite.");
        const auto space = now && now->kind == section ? spaceOf(t.id) : std::nullopt;
        if (!space) {
            left.push_back(name(t));
            continue;
        }
        // The count of tabs moved so far is the index, so they reach the top of Today in the order
        // given. If the second of three is skipped, the others get 0 and 1. The target lies in the
        // tab's own space, so no profile test is needed.
        place(t, space->todayContainerID, static_cast<std::int64_t>(done.size()));
        done.push_back(name(t));
    }
    return report(done, verb, left, reason);
}

std::string Planner::pin(const std::vector<std::string>& handles) {
    return fileInSection(handles, Kind::pinned, "Pinned", "already pinned");
}

std::string Planner::unpin(const std::vector<std::string>& handles) {
    return takeToToday(handles, Kind::pinned, "Unpinned (now at the top of Today)", "not pinned");
}

std::string Planner::favorite(const std::vector<std::string>& handles) {
    return fileInSection(handles, Kind::favorites, "Added to Favorites", "already a favorite");
}

std::string Planner::unfavorite(const std::vector<std::string>& handles) {
    return takeToToday(handles, Kind::favorites, "Removed from Favorites (now at the top of Today)", "not a favorite");
}

std::string Planner::archive(const std::vector<std::string>& handles) {
    std::vector<std::string> names;
    for (const std::string& handle : distinct(handles)) {
        const SidebarItem t = tab(handle);
        if (work.agentTab == t.id) throw Refusal(name(t) + " is the tab you are working in; it can't be archived while you use it.");
        if (isOwnPage(t)) throw Refusal(name(t) + " is Morvane's own page; close it with tabs close.");
        // The split is ended before its tab is archived, so no op leaves a split showing an
        // archived tab.
        if (work.split && work.split->contains(t.id)) add(Op::split(std::nullopt));
        add(Op::archive(t.id));
        names.push_back(name(t));
    }
    return "Archived " + joined(names, ", ") + ". They are in the Library's Archive, and the user can bring them back.";
}

std::string Planner::split(std::string_view firstHandle, std::string_view secondHandle) {
    const SidebarItem first = tab(firstHandle);
    const SidebarItem second = tab(secondHandle);
    if (first.id == second.id) throw Refusal("Split View needs two different tabs.");
    for (const SidebarItem* t : {&first, &second})
        if (isTaskPage(*t)) throw Refusal(name(*t) + " is a task; it stays in the Tasks section.");
    for (const SidebarItem* t : {&first, &second})
        if (isOwnPage(*t)) throw Refusal(name(*t) + " is Morvane's own page; it can't be split.");
    const auto a = spaceOf(first.id), b = spaceOf(second.id);
    // Two unknown spaces must not pass as equal, so both are required to exist before their ids
    // are compared.
    if (!a || !b || a->id != b->id) throw Refusal("Both tabs of a split are in one space; move one first.");
    // When both tabs are in a space that isn't on screen, that space is selected first, so the
    // split op is applied with its own space showing.
    if (a->id != work.space) add(Op::selectSpace(a->id));
    add(Op::split(Pair{first.id, second.id}));
    placed.push_back(first.id);
    placed.push_back(second.id);
    return "Showing " + name(first) + " and " + name(second) + " side by side.";
}

std::string Planner::unsplit() {
    if (!work.split) return "No Split View is open.";
    try {
        add(Op::split(std::nullopt));
    } catch (const Refusal&) {
    }
    return "Ended Split View.";
}

std::string Planner::switchSpace(std::string_view text) {
    const Space s = space(text);
    if (s.id == work.space) return inQuotes(spaceTitle(s.title())) + " is already on screen.";
    add(Op::selectSpace(s.id));
    return "Switched to " + inQuotes(spaceTitle(s.title())) + ".";
}

std::string Planner::createSpace(std::string_view rawName) {
    const auto name = cleaned(rawName);
    if (!name) throw Refusal("A space needs a name.");
    // Uses the same folding as the title search in space, so a new title can't become ambiguous
    // there. "WORK" is refused when "Work" exists.
    for (const Space& s : work.document.spaces)
        if (sameIgnoringCaseAndDiacritics(s.title(), *name))
            throw Refusal("There is already a space " + inQuotes(s.title()) + " (" + spaceHandle(s.id) + ").");
    const UUID id = UUID::random();
    // The new space takes the profile of the space on screen, so tabs can be moved from there into
    // it without failing the profile test.
    const auto profile = MobileProfiles::profileID(work.space, work.document);
    add(Op::createSpace(id, *name, profile));
    return "Made space " + inQuotes(*name) + " (" + spaceHandle(id) + ") on the " + MobileProfiles::name(profile, work.document) +
           " profile, the profile of the space on screen. It isn't on screen; switch_space shows it.";
}

std::string Planner::moveToSpace(const std::vector<std::string>& handles, std::string_view spaceText) {
    const Space target = space(spaceText);
    std::vector<std::string> done, left;
    bool follows = false;
    for (const std::string& handle : distinct(handles)) {
        const SidebarItem t = tab(handle);
        if (isTaskPage(t)) throw Refusal(name(t) + " is a task; it stays in the Tasks section.");
        const auto from = spaceOf(t.id);
        if (!from || from->id == target.id) {
            left.push_back(name(t));
            continue;
        }
        const auto section = sectionOf(t.id);
        // The tab keeps its section in the new space: a favorite stays a favorite and a pinned tab
        // stays pinned. One inside a pinned folder goes to Pinned itself, as its folder stays
        // behind. A tab with no known section is treated as being in Today.
        const UUID container = !section || section->kind == Kind::today ? target.todayContainerID
                               : section->kind == Kind::favorites       ? target.favoritesContainerID
                                                                        : target.pinnedContainerID;
        sameProfile(t, container);
        place(t, container, container == target.todayContainerID ? std::optional<std::int64_t>(0) : std::nullopt);
        done.push_back(name(t));
        follows = follows || work.selectedTab == t.id;
    }
    // Selected once, after all moves, and only if the selected tab was among those moved;
    // otherwise the window stays where it is.
    if (follows && target.id != work.space) add(Op::selectSpace(target.id));
    return report(done, "Moved to " + inQuotes(spaceTitle(target.title())), left, "already there") +
           (follows ? " The window followed the tab there." : "");
}

std::expected<Plan, Refusal> plan(const Request& request, const State& given) {
    // Task pages stay out of the agent's view of the sidebar; a sidebar without them is not copied.
    std::optional<State> listed;
    // The filtered copy sits in an optional that lives to the end of the function, because state
    // below may refer to it.
    if (std::ranges::any_of(given.document.items, isTaskPage)) listed = MobileTaskLife::listedToAgent(given);
    const State& state = listed ? *listed : given;
    if (request.kind == Request::Kind::list) return Plan{{}, listing(state), {}};
    Planner planner(state);
    std::string message;
    try {
        using K = Request::Kind;
        // A missing id becomes an empty string, which has no valid handle form, so tab refuses it
        // in the usual way instead of the code reading past the end of ids.
        const auto second = [&]() -> std::string { return request.ids.size() > 1 ? request.ids[1] : std::string(); };
        switch (request.kind) {
        case K::list: break;
        case K::createFolder: message = planner.createFolder(request.name, request.parent, request.ids); break;
        case K::renameFolder: message = planner.renameFolder(request.folder, request.name); break;
        case K::move: message = planner.move(request.ids, request.to, request.index); break;
        case K::pin: message = planner.pin(request.ids); break;
        case K::unpin: message = planner.unpin(request.ids); break;
        case K::favorite: message = planner.favorite(request.ids); break;
        case K::unfavorite: message = planner.unfavorite(request.ids); break;
        case K::archive: message = planner.archive(request.ids); break;
        case K::group: message = planner.group(request.groups); break;
        case K::split: message = planner.split(request.ids.empty() ? std::string() : request.ids[0], second()); break;
        case K::unsplit: message = planner.unsplit(); break;
        case K::switchSpace: message = planner.switchSpace(request.space); break;
        case K::createSpace: message = planner.createSpace(request.name); break;
        case K::moveToSpace: message = planner.moveToSpace(request.ids, request.space); break;
        }
    } catch (const Refusal& refusal) {
        return std::unexpected(refusal);
    }
    // The working copy is done with: its lists hold the replay.
    if (const auto reason = check(planner.ops, state, planner.work)) return std::unexpected(Refusal(*reason + " Nothing was changed; list the sidebar again."));
    return Plan{std::move(planner.ops), std::move(message), std::move(planner.placed)};
}

}  // namespace morvane::MobileAgentSidebar
