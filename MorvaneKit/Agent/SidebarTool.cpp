/*
 * Defines the sidebar tool's schema, checks the JSON input of a call, turns it into a
 * MobileAgentSidebar::Request and words the step title. The schema's enum and the check both read
 * the actions array, so they accept the same names. request() runs validate() first and relies on
 * it when it dereferences members, while stepTitle() takes input unchecked and copes with missing
 * parts. The rules of an action are spread over validate(), request() and stepTitle() as parallel
 * string comparisons, so a new action has to be considered in all three.
 */
#include "MorvaneKit/Agent/SidebarTool.h"

#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Agent/BrowserTools.h"

namespace morvane::SidebarTool {

namespace {

using Request = MobileAgentSidebar::Request;
using Phase = StepTitle::Phase;

JSONValue prop(const char* type, std::string description) {
    return JSONValue::object({{"type", type}, {"description", JSONValue(std::move(description))}});
}

// Builds on prop() and adds the element type, so the schema says that the array holds strings.
JSONValue stringArray(std::string description) {
    JSONValue value = prop("array", std::move(description));
    value.set("items", JSONValue::object({{"type", "string"}}));
    return value;
}

// Feeds the error text of validate() from the actions array, so a new action shows up in the
// message by itself. The separator goes before every entry but the first: "list, create_folder,
// ...".
std::string joinedActions() {
    std::string out;
    for (auto a : actions) out += (out.empty() ? "" : ", ") + std::string(a);
    return out;
}

// The match is exact and case-sensitive: "move" is known, "Move" is not.
bool known(std::string_view action) {
    for (auto a : actions)
        if (a == action) return true;
    return false;
}

// For titles only: the name goes between curly quotes exactly as given, and a missing or
// non-string name gives an empty string rather than empty quotes.
std::string quotedName(const JSONValue& input) {
    const std::string* n = input["name"].stringValue();
    return n ? "\u201c" + *n + "\u201d" : std::string();
}

// Words a list for a title. One id becomes its looked-up name, or "a tab" when there is no lookup
// or it finds nothing; other sizes become a count, so three ids give "3 tabs" and an empty list "0
// tabs". The plural just adds "s", so noun must be one that allows it.
std::string things(const std::vector<std::string>& list, const std::string& noun, const BrowserTools::RefName& refName) {
    if (list.size() == 1) {
        std::optional<std::string> named = refName ? refName(list[0]) : std::nullopt;
        return named && !named->empty() ? *named : "a " + noun;
    }
    return std::to_string(list.size()) + " " + noun + "s";
}

// An empty name is turned into no name, so callers have one case to test before they use their own
// fallback words. refName may itself be empty and is tested before it is called.
std::optional<std::string> nameOf(const BrowserTools::RefName& refName, const std::string& id) {
    auto named = refName ? refName(id) : std::nullopt;
    if (named && named->empty()) return std::nullopt;
    return named;
}

// A phase that is neither running nor done gets the failed wording. Nothing is put between the
// verb and then, so callers start then with a space or pass it empty.
StepTitle phrase(Phase phase, std::string running, std::string done, std::string failed, std::string then,
                 std::string icon) {
    const std::string& verb = phase == Phase::running ? running : phase == Phase::done ? done : failed;
    return StepTitle{verb + then, std::move(icon)};
}

}  // namespace

std::vector<std::string> ids(const JSONValue& input) {
    std::vector<std::string> out;
    // A missing ids member, or one that is not an array, gives an empty list. Elements that are
    // not strings are skipped, so ["t1a2b", 5] yields one id.
    if (const JSONValue::Array* list = input["ids"] ? input["ids"]->arrayValue() : nullptr)
        for (const auto& item : *list)
            if (const std::string* s = item.stringValue()) out.push_back(*s);
    return out;
}

std::optional<std::string> text(const JSONValue& input, std::string_view key) {
    const std::string* s = input[key].stringValue();
    // The search also finds nothing in an empty string, so "" and "  " both count as absent. Text
    // that passes is returned with its outer spaces kept.
    if (!s || s->find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    return *s;
}

// The schema is built on the first call and kept for the life of the program, so the returned
// reference stays valid. It marks only action as required; what each action needs besides is
// enforced by validate().
const JSONValue& definition() {
    static const JSONValue value = [] {
        JSONValue action = JSONValue::object({{"type", "string"}});
        JSONValue list = JSONValue::array();
        for (auto a : actions) list.push(JSONValue(std::string(a)));
        // The enum is filled from the same array that known() searches, so the model is offered
        // exactly the actions that validate() accepts.
        action.set("enum", std::move(list));
        // Schema of one entry in groups. Both members are required here, and validate() checks
        // them again because it works on the input alone, without reading this schema.
        JSONValue group = JSONValue::object(
            {{"type", "object"},
             {"properties", JSONValue::object({{"name", JSONValue::object({{"type", "string"}})},
                                               {"ids", JSONValue::object({{"type", "array"},
                                                                         {"items", JSONValue::object({{"type", "string"}})}})}})},
             {"required", JSONValue::array({JSONValue("name"), JSONValue("ids")})},
             {"additionalProperties", false}});
        JSONValue groups = prop("array", "For group: one folder per entry, with the tabs that go in it.");
        groups.set("items", std::move(group));
        return BrowserTools::tool(
            std::string(name),
            "Read and organise the browser's sidebar, as the user would in Zod. Call list first: it gives the space on "
            "screen (Favorites, Pinned with its folders, Today) with ids for tabs (t1a2b), folders (g1a2b) and spaces "
            "(s1a2b), and the other spaces with their profiles. Refer to tabs, folders and spaces only by these ids. "
            "group: one call that makes a folder in Pinned for each group and moves its tabs in (an existing folder of "
            "that name is filled instead); use it to group or tidy tabs. create_folder (name; optional folder = the "
            "folder to make it in; optional ids = tabs to put in it), rename_folder (folder, name), move (ids of tabs "
            "or folders, to = pinned, today, favorites or a folder id; optional index, 0 is first), pin / unpin, "
            "favorite / unfavorite (ids), archive (ids: closes them into the Archive, where the user can restore "
            "them), split (ids: two tabs side by side), unsplit, switch_space (space), create_space (name; it takes "
            "the profile of the space on screen), move_to_space (ids, space). A tab never moves to a space on another "
            "profile. Folders and spaces can't be deleted. Changes don't ask: they stay in Morvane, and the user can "
            "undo all of a task's sidebar changes at once.",
            JSONValue::Object{
                {"action", std::move(action)},
                {"ids", stringArray("Tab ids (t1a2b), or folder ids (g1a2b) for move.")},
                {"name", prop("string", "A folder's or space's name.")},
                {"folder", prop("string", "For rename_folder: the folder. For create_folder: the folder to make it in "
                                          "(default: Pinned).")},
                {"to", prop("string", "For move: pinned, today, favorites, or a folder id.")},
                {"index", prop("integer", "For move: the position in `to`, 0 is first (default: last).")},
                {"space", prop("string", "A space's id (s1a2b) or name.")},
                {"groups", std::move(groups)}},
            {"action"});
    }();
    return value;
}

// Returns the error text for the first rule broken, or nothing when the input is usable. The
// action is checked first, since the later branches compare against known names only.
std::optional<std::string> validate(const JSONValue& input) {
    const std::string* action = input["action"].stringValue();
    if (!action || !known(*action)) return "sidebar requires action: " + joinedActions() + ".";
    const std::string& a = *action;
    // Counts string ids only, as ids() drops the rest: split with ["t1a2b", 7] counts 1 and is
    // refused.
    const std::size_t count = ids(input).size();
    if (a == "create_folder" || a == "create_space")
        return text(input, "name") ? std::nullopt : std::optional("sidebar " + a + " requires name.");
    if (a == "rename_folder")
        return text(input, "folder") && text(input, "name")
                   ? std::nullopt
                   : std::optional<std::string>("sidebar rename_folder requires folder and name.");
    // Only the presence of to is checked here; its text is first interpreted in request(), by
    // Destination::from.
    if (a == "move")
        return count > 0 && text(input, "to") ? std::nullopt : std::optional<std::string>("sidebar move requires ids and to.");
    if (a == "pin" || a == "unpin" || a == "favorite" || a == "unfavorite" || a == "archive")
        return count > 0 ? std::nullopt : std::optional("sidebar " + a + " requires ids.");
    // An empty groups array is refused as well. One bad entry, such as a blank name or no string
    // ids, fails the whole call, so request() never has to handle a half-valid list.
    if (a == "group") {
        const JSONValue::Array* groups = input["groups"] ? input["groups"]->arrayValue() : nullptr;
        bool ok = groups && !groups->empty();
        if (ok)
            for (const auto& g : *groups)
                if (!g.isObject() || !text(g, "name") || ids(g).empty()) ok = false;
        return ok ? std::nullopt : std::optional<std::string>("sidebar group requires groups, each with a name and ids.");
    }
    if (a == "split")
        return count == 2 ? std::nullopt : std::optional<std::string>("sidebar split requires ids with exactly two tabs.");
    if (a == "switch_space")
        return text(input, "space") ? std::nullopt : std::optional<std::string>("sidebar switch_space requires space.");
    if (a == "move_to_space")
        return count > 0 && text(input, "space") ? std::nullopt
                                                  : std::optional<std::string>("sidebar move_to_space requires ids and space.");
    // Reached by list and unsplit, which need nothing beyond the action.
    return std::nullopt;
}

// Gives nothing for input that validate() refuses. Passing it guarantees that action is a string
// and, for group, that groups is an array of named objects, which is what makes the unguarded
// dereferences below valid.
std::optional<Request> request(const JSONValue& input) {
    if (validate(input)) return std::nullopt;
    const std::string a = *input["action"].stringValue();
    // Yields the member as written, or an empty string if it is not a string. For members that
    // validate() requires, the empty case cannot occur.
    auto str = [&](std::string_view key) { return input[key].stringValue() ? *input[key].stringValue() : std::string(); };
    Request r;
    r.ids = ids(input);
    using K = Request::Kind;
    if (a == "list") r.kind = K::list;
    else if (a == "create_folder") {
        r.kind = K::createFolder;
        r.name = str("name");
        // Uses text() rather than str(), so a blank folder counts as not given instead of as a
        // parent with an empty id.
        r.parent = text(input, "folder");
    } else if (a == "rename_folder") {
        r.kind = K::renameFolder;
        r.folder = str("folder");
        r.name = str("name");
    } else if (a == "move") {
        r.kind = K::move;
        // The index read next is cut toward zero, so 2.7 becomes 2. The finite and size tests come
        // before the cast because converting a double outside the range of int64 is undefined
        // behaviour.
        r.to = MobileAgentSidebar::Destination::from(str("to"));
        // A position beyond any integer cannot be one: it counts as absent.
        if (auto number = input["index"].numberValue(); number && std::isfinite(*number) && std::abs(*number) < 9.2e18)
            r.index = std::int64_t(std::trunc(*number));
    } else if (a == "pin") r.kind = K::pin;
    else if (a == "unpin") r.kind = K::unpin;
    else if (a == "favorite") r.kind = K::favorite;
    else if (a == "unfavorite") r.kind = K::unfavorite;
    else if (a == "archive") r.kind = K::archive;
    else if (a == "group") {
        r.kind = K::group;
        // Each group carries its own ids, taken from the entry and not from the top-level ids
        // member.
        for (const auto& g : *input["groups"]->arrayValue()) r.groups.push_back({*g["name"].stringValue(), ids(g)});
    } else if (a == "split") {
        r.kind = K::split;
        r.ids.resize(2);
    } else if (a == "unsplit") r.kind = K::unsplit;
    else if (a == "switch_space") {
        r.kind = K::switchSpace;
        r.space = str("space");
    } else if (a == "create_space") {
        r.kind = K::createSpace;
        r.name = str("name");
    } else if (a == "move_to_space") {
        r.kind = K::moveToSpace;
        r.space = str("space");
    }
    // These kinds take no top-level ids, so stray ones sent along are dropped here and do not
    // reach whoever carries out the request. A new kind without ids belongs in this list.
    if (r.kind == K::list || r.kind == K::unsplit || r.kind == K::switchSpace || r.kind == K::createSpace ||
        r.kind == K::renameFolder || r.kind == K::group)
        r.ids.clear();
    return r;
}

// Does not call validate(), so every member may be missing or of the wrong type. Each branch
// therefore reads through pointers or helpers that have a fallback.
StepTitle stepTitle(const JSONValue& input, Phase phase, const BrowserTools::RefName& refName) {
    const std::string action = input["action"].stringValue() ? *input["action"].stringValue() : std::string();
    const std::vector<std::string> list = ids(input);
    const std::string* spaceText = input["space"].stringValue();
    // Tries the looked-up name first, then the text the model gave, which may already be a name,
    // and uses the caller's words only when space is missing.
    auto spaceName = [&](const char* otherwise) {
        if (spaceText)
            if (auto named = nameOf(refName, *spaceText)) return *named;
        return spaceText ? *spaceText : std::string(otherwise);
    };
    // With a name of Work and two ids, the running title reads: Making folder “Work” with 2 tabs.
    // Without ids the "with" part is left out.
    if (action == "create_folder")
        return phrase(phase, "Making folder", "Made folder", "Couldn't make folder",
                      " " + quotedName(input) + (list.empty() ? "" : " with " + things(list, "tab", refName)),
                      "folder.badge.plus");
    if (action == "rename_folder")
        return phrase(phase, "Renaming a folder to", "Renamed a folder to", "Couldn't rename a folder to",
                      " " + quotedName(input), "pencil");
    if (action == "move") {
        // Folder ids are told from tab ids by their first letter, g or G. All folders gives
        // "folder", a mixture gives "item", none gives "tab": moving t1a2b and g1a2b reads "2
        // items".
        std::size_t folders = 0;
        for (const auto& id : list)
            if (!id.empty() && (id[0] == 'g' || id[0] == 'G')) ++folders;
        const std::string noun = folders == list.size() ? "folder" : folders ? "item" : "tab";
        const std::string* to = input["to"].stringValue();
        // The fixed places are compared in lower case and before any lookup, so "Pinned" and
        // "pinned" give the same title and are never looked up as ids. Anything else is shown by
        // its name, or as "a folder" if none is found.
        const std::string lowered = to ? Text::lowercased(*to) : std::string();
        std::string destination;
        if (lowered == "pinned") destination = "Pinned";
        else if (lowered == "today") destination = "Today";
        else if (lowered == "favorites" || lowered == "favourites") destination = "Favorites";
        else if (auto named = to ? nameOf(refName, *to) : std::nullopt) destination = "\u201c" + *named + "\u201d";
        else destination = "a folder";
        return phrase(phase, "Moving", "Moved", "Couldn't move", " " + things(list, noun, refName) + " to " + destination,
                      "arrow.up.arrow.down");
    }
    // Shared by the branches below that act on a plain list of tabs. It already starts with the
    // space that phrase() expects.
    const std::string tabs = " " + things(list, "tab", refName);
    if (action == "pin") return phrase(phase, "Pinning", "Pinned", "Couldn't pin", tabs, "pin");
    if (action == "unpin") return phrase(phase, "Unpinning", "Unpinned", "Couldn't unpin", tabs, "pin.slash");
    if (action == "favorite") return phrase(phase, "Adding", "Added", "Couldn't add", tabs + " to Favorites", "star");
    if (action == "unfavorite")
        return phrase(phase, "Removing", "Removed", "Couldn't remove", tabs + " from Favorites", "star.slash");
    if (action == "archive") return phrase(phase, "Archiving", "Archived", "Couldn't archive", tabs, "archivebox");
    if (action == "group") {
        // Adds up the string ids of all groups, so groups with 2 and 1 ids read "3 tabs into 2
        // folders". An id listed in two groups is counted twice.
        std::size_t total = 0, count = 0;
        if (const JSONValue::Array* groups = input["groups"] ? input["groups"]->arrayValue() : nullptr)
            for (const auto& g : *groups) {
                total += ids(g).size();
                ++count;
            }
        const std::string t = total == 1 ? "1 tab" : std::to_string(total) + " tabs";
        const std::string f = count == 1 ? "1 folder" : std::to_string(count) + " folders";
        return phrase(phase, "Grouping", "Grouped", "Couldn't group", " " + t + " into " + f, "folder");
    }
    if (action == "split") {
        // Stays empty unless there are exactly two ids, and the title is then the bare verb. Each
        // side falls back to "a tab" on its own.
        std::string then;
        if (list.size() == 2)
            then = " " + nameOf(refName, list[0]).value_or("a tab") + " and " + nameOf(refName, list[1]).value_or("a tab");
        return phrase(phase, "Splitting", "Split", "Couldn't split", then, "rectangle.split.2x1");
    }
    if (action == "unsplit")
        return phrase(phase, "Ending Split View", "Ended Split View", "Couldn't end Split View", "", "rectangle");
    if (action == "switch_space")
        return phrase(phase, "Switching to", "Switched to", "Couldn't switch to", " " + spaceName("a space"), "square.stack");
    if (action == "create_space")
        return phrase(phase, "Making space", "Made space", "Couldn't make space", " " + quotedName(input),
                      "plus.square.on.square");
    if (action == "move_to_space")
        return phrase(phase, "Moving", "Moved", "Couldn't move", tabs + " to " + spaceName("another space"),
                      "arrow.right.square");
    // Covers list, and also a missing or unknown action, since the input is not checked here.
    return phrase(phase, "Reading the sidebar", "Read the sidebar", "Couldn't read the sidebar", "", "sidebar.left");
}

}  // namespace morvane::SidebarTool
