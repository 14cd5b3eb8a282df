/*
 * Builds sidebar states in memory and checks the steps that act on them. A Request goes through
 * plan, which answers with a list of Ops, a message and the tabs concerned, or with a refusal;
 * apply then carries out one Op on a State and returns the Op that undoes it, which a Journal can
 * collect. Messages are compared word for word, so rewording one breaks tests here. The tests
 * share no state: they build their own Sidebar and name tabs, folders and spaces by handles made
 * of a letter and four hex digits. The last tests cover the text listing and the state with task
 * pages taken out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "MorvaneCore/Foundation/TextFolding.h"
#include "MorvaneCore/Sidebar/AutoArchive.h"
#include "MorvaneCore/Tasks/MobileAgentSidebar.h"
#include "MorvaneCore/Tasks/MobileTaskLife.h"

using namespace morvane;
using namespace morvane::MobileAgentSidebar;

namespace {

// One fixed time goes into the items built here, so comparing whole states doesn't depend on the
// clock.
const Date at = std::chrono::system_clock::from_time_t(1'800'000'000);

// An id whose handle is the letter and these four hex digits; `n` keeps ids with one start apart.
UUID idOf(std::string_view four, int n = 1) {
    // Room for twelve digits and the terminator. The decimal digits of `n` are valid hex as well,
    // so "1a2b" with n = 1 and n = 2 gives two different ids with the same handle. `four` must be
    // exactly four hex digits, because the parsed id is dereferenced without a check.
    char tail[13];
    std::snprintf(tail, sizeof tail, "%012d", n);
    return *UUID::fromString(std::string(four) + "0000-0000-4000-8000-" + tail);
}

// Messages and listings put names in curly quotes; this builds the same quotes for the expected
// texts.
std::string q(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

// One space "Work" (s5000) with Favorites, Pinned and Today; items are added with chosen ids.
struct Sidebar {
    State state;
    // These ids are set before the constructor's body runs, which passes them on to addSpace.
    UUID space = idOf("5000"), favorites = idOf("f000"), pinned = idOf("e000"), today = idOf("d000");

    Sidebar() {
        addSpace(space, "Work", favorites, pinned, today);
        state.space = space;
    }
    void addSpace(UUID id, std::string title, UUID fav, UUID pin, UUID tod, std::optional<UUID> profile = std::nullopt) {
        auto& d = state.document;
        // The order of these three pushes matters: tests reach the first space's Pinned as
        // items[1] and its Today as items[2].
        d.items.push_back(SidebarItem::container(ContainerKind::favorites(id), fav, at));
        d.items.push_back(SidebarItem::container(ContainerKind::pinned(id), pin, at));
        d.items.push_back(SidebarItem::container(ContainerKind::today(id), tod, at));
        // The space points to its three containers by id. Left without a profile, it shows up in
        // messages and listings as being on the Default profile.
        d.spaces.emplace_back(id, title, "", SpaceTheme::presets().front(), fav, pin, tod, at, profile);
        d.spaceOrder.push_back(id);
    }
    // The id must be in the document, since the iterator found is dereferenced directly. The
    // reference points into the vector, so it may not outlive the next push_back.
    SidebarItem& item(const UUID& id) { return *std::find_if(state.document.items.begin(), state.document.items.end(), [&](auto& i) { return i.id == id; }); }
    UUID add(SidebarItem made, const UUID& parent, const UUID& id) {
        // The factory's own id is replaced by the chosen one, and the link is written on both
        // sides: parentID here and the parent's children below. The parent is looked up after the
        // push, because the push may move the items in memory.
        made.id = id;
        made.parentID = parent;
        state.document.items.push_back(std::move(made));
        item(parent).children.push_back(id);
        return id;
    }
    // New tabs are appended to their parent, so the order of calls is the order in the sidebar.
    // Pass `n` only when two tabs must share a handle.
    UUID tab(const UUID& parent, std::string_view four, std::string url = "https://www.example.org/a", std::string title = "A", int n = 1) {
        return add(SidebarItem::tab(url, title, parent, at), parent, idOf(four, n));
    }
    UUID folder(const UUID& parent, std::string_view four, std::string title) {
        return add(SidebarItem::folder(title, parent, at), parent, idOf(four));
    }
    std::vector<UUID> children(const UUID& id) { return item(id).children; }
};

std::string planned(const Request& request, const State& state) {
    // Success and refusal are flattened into one string so that a table of cases can hold both.
    // The ops and tabs are lost on the way; tests that need them call plan directly.
    const auto result = plan(request, state);
    return result ? result->message : "refused: " + result.error().message;
}

Request req(Request::Kind kind, std::vector<std::string> ids = {}) {
    Request r;
    r.kind = kind;
    r.ids = std::move(ids);
    return r;
}

}  // namespace

TEST(SidebarVocabulary, HandlesNamesAndDestinations) {
    const UUID id = idOf("0F3C");
    // The digits are printed in lower case even though the id was written with capitals. The
    // functions get only an id, so the letter comes from the function chosen, not from what the id
    // names.
    EXPECT_EQ(tabHandle(id), "t0f3c");
    EXPECT_EQ(folderHandle(id), "g0f3c");
    EXPECT_EQ(spaceHandle(id), "s0f3c");

    struct Named { std::string url, title, expected; };
    for (const auto& c : std::vector<Named>{
             {"https://www.example.org/x", "", "example.org"},
             {"https://wwwx.org/", "", "wwwx.org"},
             {"https://www.www.a.org/", "", "www.a.org"},
             {"about:blank", "", "New Tab"},
             {"", "", "New Tab"},
             {"file:///tmp/a", "Notes", "Notes"},
             {"nonsense", std::string(50, 'x'), std::string(40, 'x')},
         }) {
        EXPECT_EQ(shortName(SidebarItem::tab(c.url, c.title, std::nullopt, at)), c.expected) << c.url;
    }

    // Names lose white space at both ends, line breaks included. A name with nothing left gives no
    // value rather than an empty string, which is what lets callers refuse it; a long one is cut
    // to 60.
    EXPECT_EQ(cleaned("  Work \n"), "Work");
    EXPECT_EQ(cleaned(" \n\t \u2028"), std::nullopt);
    EXPECT_EQ(cleaned(std::string(75, 'a')), std::string(60, 'a'));
    EXPECT_EQ(cleaned(std::string(65, 'a') + "\u0301"), std::string(60, 'a'));  // counted as characters

    using K = Destination::Kind;
    // Blanks and tabs are trimmed and case is ignored before the text is compared with the section
    // names, and both spellings of favorites count. Other text is a folder's name or handle with
    // its case kept. Blank text is no error at this point: it becomes a folder with an empty name.
    for (const auto& [text, kind, folder] : std::vector<std::tuple<std::string, K, std::string>>{
             {"FAVOURITES", K::favorites, ""},
             {"Favorites ", K::favorites, ""},
             {"Today ", K::today, ""},
             {"\tpinned", K::pinned, ""},
             {"pinned\n", K::folder, "pinned\n"},  // line breaks are no white space here
             {"  My Tabs  ", K::folder, "My Tabs"},
             {"g1a2b\n", K::folder, "g1a2b\n"},
             {"   ", K::folder, ""},
         }) {
        EXPECT_EQ(Destination::from(text), (Destination{kind, folder})) << text;
    }
}

TEST(SidebarVocabulary, DescriptionsAndJournal) {
    const UUID f = idOf("1A2B");
    EXPECT_EQ(describe(Op::move(f, f, 0)), "move t1a2b");  // a folder's id still shows a t handle
    EXPECT_EQ(describe(Op::createFolder(f, "Work", f, std::nullopt)), "make folder " + q("Work"));
    EXPECT_EQ(describe(Op::setHome(f, "", std::nullopt)), "set t1a2b's home");
    EXPECT_EQ(describe(Op::unarchive(f, f, 0)), "restore t1a2b");
    // The name appears as the op carries it, so the blanks around A survive in the description.
    EXPECT_EQ(describe(Op::renameFolder(f, " A ")), "rename a folder to " + q(" A "));
    EXPECT_EQ(describe(Op::split(std::nullopt)), "split view");

    Journal journal;
    EXPECT_FALSE(journal.canUndo());
    // Taking from an empty journal doesn't use up its undo: `undone` stays false and ops recorded
    // afterwards can still be undone.
    EXPECT_TRUE(journal.takeUndo().empty());
    EXPECT_FALSE(journal.undone);
    const Op a = Op::archive(f), b = Op::selectSpace(f);
    journal.record(a);
    journal.record(b);
    EXPECT_TRUE(journal.canUndo());
    // The newest op comes first, because a later step may rest on an earlier one and has to be
    // undone before it.
    EXPECT_EQ(journal.takeUndo(), (std::vector<Op>{b, a}));
    EXPECT_TRUE(journal.takeUndo().empty());
    // Once an undo has been taken the journal is spent, and recording again doesn't reopen it.
    journal.record(a);
    EXPECT_FALSE(journal.canUndo());
}

// Folding can change a text's length: ß becomes two letters and the fi ligature comes apart. The
// sigma at the end of a word folds to the same letter as the one in the middle, and the dotted
// capital İ becomes a plain i, so names match whatever the system language.
TEST(SidebarVocabulary, NamesFoldCaseAndDiacriticsWithoutALocale) {
    // Vectors from Python: casefold() of NFD with the combining marks removed.
    for (const auto& [text, folded] : std::vector<std::pair<std::string, std::string>>{
             {"Café", "cafe"}, {"CAFE\u0301", "cafe"}, {"Straße", "strasse"}, {"İstanbul", "istanbul"},
             {"ÅNGSTRÖM", "angstrom"}, {"ΌΣΟΣ", "οσοσ"}, {"\uFB01le", "file"}, {"Ǆ", "ǆ"},
         }) {
        EXPECT_EQ(Text::caseAndDiacriticFolded(text), folded) << text;
    }
}

TEST(SidebarApply, EveryOpThenItsInverseGivesTheStateBack) {
    Sidebar s;
    // Pinned now holds Work and then Later; Work has one tab and Later has none. The removal
    // checks at the end rely on Later being empty and standing at index 1.
    const UUID folder = s.folder(s.pinned, "a000", "Work");
    const UUID empty = s.folder(s.pinned, "a100", "Later");
    const UUID inFolder = s.tab(folder, "b000");
    const UUID today1 = s.tab(s.today, "b100");
    const UUID today2 = s.tab(s.today, "b200");
    s.tab(s.today, "b300");
    const UUID other = idOf("6000");
    s.addSpace(other, "Home", idOf("f100"), idOf("e100"), idOf("d100"));
    const UUID blank = idOf("7000");
    s.addSpace(blank, "Blank", idOf("f200"), idOf("e200"), idOf("d200"));
    // An open Split View gives both split ops below something to change: one closes it, the other
    // swaps its two sides.
    s.state.split = Pair{today1, today2};
    s.state.archive.push_back(ArchivedItem(at, ArchiveReason::manual, s.space, false, SidebarItem::tab("https://x.org", "X", s.today, at)));
    // The archived tab was made with an id of its own, so it is given a known one that the
    // unarchive op can name.
    s.state.archive.back().item.id = idOf("c000");

    // The ops must differ visibly from the starting state, since the loop also checks that
    // something changed. today1, for example, goes from index 0 to index 2 among three tabs, where
    // a move to index 0 would fail the test.
    const std::vector<Op> ops{
        Op::createFolder(idOf("a200"), " New ", s.pinned, 1),
        Op::renameFolder(folder, "Projects"),
        Op::move(today1, s.today, 2),
        Op::move(inFolder, s.pinned, 0),
        Op::move(folder, empty, std::nullopt),
        Op::setHome(today1, "https://home.org", "Home"),
        Op::archive(inFolder),
        Op::unarchive(idOf("c000"), s.today, 1),
        Op::createSpace(idOf("8000"), "Fresh", std::nullopt),
        Op::selectSpace(other),
        Op::split(std::nullopt),
        Op::split(Pair{today2, today1}),
    };
    for (const Op& op : ops) {
        // Each op starts from a fresh copy, so the cases don't build on one another.
        State state = s.state;
        const auto inverse = apply(op, state);
        ASSERT_TRUE(inverse) << describe(op);
        EXPECT_NE(state, s.state) << describe(op);
        ASSERT_TRUE(apply(*inverse, state)) << describe(op);
        if (op.kind == Op::Kind::unarchive) {
            // Archived again, the record is a new one (its time and source); the tab is the same.
            EXPECT_EQ(state.document, s.state.document);
            ASSERT_EQ(state.archive.size(), s.state.archive.size());
            // Archiving puts the new record at the front, which is where the tab is looked for.
            EXPECT_EQ(state.archive.front().item, s.state.archive.front().item);
        } else if (op.kind == Op::Kind::archive) {
            // Restored, the tab stands last in the flat item list; the tree is the same.
            const auto sorted = [](State st) {
                std::ranges::sort(st.document.items, {}, &SidebarItem::id);
                return st;
            };
            EXPECT_EQ(sorted(state), sorted(s.state));
        } else {
            EXPECT_EQ(state, s.state) << describe(op);
        }
    }

    // Removing re-creates with fresh ids and times: the place and the name come back.
    State state = s.state;
    const auto back = apply(Op::removeEmptyFolder(empty), state);
    ASSERT_TRUE(back);
    // The inverse carries the folder's old place: Later stood after Work, so it goes back to index
    // 1 and not to the end by default.
    EXPECT_EQ(*back, Op::createFolder(empty, "Later", s.pinned, 1));
    const auto space = apply(Op::removeEmptySpace(blank), state);
    ASSERT_TRUE(space);
    EXPECT_EQ(*space, Op::createSpace(blank, "Blank", std::nullopt));
    // Removing a space also takes its id out of the space order; the two others keep their places.
    EXPECT_EQ(state.document.spaceOrder, (std::vector<UUID>{s.space, other}));
    ASSERT_TRUE(apply(*back, state));
    EXPECT_EQ(s.children(s.pinned), Sidebar(s).children(s.pinned));
}

TEST(SidebarApply, OpsThatDoNotFitChangeNothing) {
    Sidebar s;
    const UUID folder = s.folder(s.pinned, "a000", "Work");
    // Sub lies inside Work so that a move into a folder's own descendant can be tried, not just a
    // move into the folder itself.
    const UUID sub = s.folder(folder, "a100", "Sub");
    const UUID tab = s.tab(sub, "b000");
    const UUID split = s.add(SidebarItem::split(s.pinned, at), s.pinned, idOf("9000"));
    const UUID other = idOf("6000");
    s.addSpace(other, "Home", idOf("f100"), idOf("e100"), idOf("d100"));
    s.tab(idOf("e100"), "b100");
    const UUID missing = idOf("ffff");
    // The cases cover ids already in use, parents that can't hold a folder, names that are blank
    // once cleaned, a folder that still has contents, a folder put inside itself or its own
    // subfolder, containers and split items as the thing moved, ids found nowhere, a tab that
    // isn't in the archive, and a Split View of one tab twice or of a tab and a folder.
    for (const Op& op : std::vector<Op>{
             Op::createFolder(folder, "Again", s.pinned, 0),
             Op::createFolder(idOf("a200"), "X", tab, 0),
             Op::createFolder(idOf("a200"), "X", split, 0),
             Op::createFolder(idOf("a200"), " \n", s.pinned, 0),
             Op::removeEmptyFolder(folder),
             Op::renameFolder(tab, "X"),
             Op::renameFolder(folder, "  "),
             Op::move(folder, sub, 0),
             Op::move(folder, folder, 0),
             Op::move(s.pinned, s.today, 0),
             Op::move(split, s.today, 0),
             Op::move(tab, missing, 0),
             Op::setHome(folder, "x", std::nullopt),
             Op::archive(folder),
             Op::unarchive(tab, s.today, 0),
             Op::unarchive(missing, s.today, 0),
             Op::createSpace(other, "Again", std::nullopt),
             Op::removeEmptySpace(s.space),
             Op::removeEmptySpace(other),  // its Pinned holds a tab
             Op::selectSpace(missing),
             Op::split(Pair{tab, tab}),
             Op::split(Pair{tab, folder}),
         }) {
        State state = s.state;
        EXPECT_EQ(apply(op, state), std::nullopt) << describe(op);
        // A refused op must leave no trace. A change made before the check that fails would show
        // up here.
        EXPECT_EQ(state, s.state) << describe(op);
    }
}

TEST(SidebarApply, PositionsArchiveAndBoundedWalks) {
    Sidebar s;
    const UUID a = s.tab(s.today, "b000"), b = s.tab(s.today, "b100"), c = s.tab(s.today, "b200");
    State state = s.state;
    const auto back = apply(Op::move(a, s.today, 2), state);  // counted without the moved tab
    // With a taken out, Today is b, c, and index 2 is then the end, which gives b, c, a. The
    // inverse holds index 0 and restores a, b, c.
    EXPECT_EQ(state.document.items[2].children, (std::vector<UUID>{b, c, a}));
    apply(*back, state);
    EXPECT_EQ(state.document.items[2].children, (std::vector<UUID>{a, b, c}));
    // Positions outside the list are pulled to its nearest end: 7 in an empty Pinned lands at 0,
    // and -2 goes to the front, so Early ends up above Late.
    apply(Op::createFolder(idOf("a000"), "Late", s.pinned, 7), state);
    apply(Op::createFolder(idOf("a100"), "Early", s.pinned, -2), state);
    EXPECT_EQ(state.document.items[1].children, (std::vector<UUID>{idOf("a100"), idOf("a000")}));

    const UUID folder = s.folder(s.pinned, "a200", "Read");
    const UUID pinnedTab = s.tab(folder, "b300");
    state = s.state;
    // The archive is filled to its limit, so archiving one more tab has to push an old record out:
    // the size stays the same and the new record is in front.
    state.archive.assign(static_cast<std::size_t>(ArchiveLimit::kept), ArchivedItem(at, ArchiveReason::automatic, std::nullopt, false, {}));
    ASSERT_TRUE(apply(Op::archive(pinnedTab), state));
    ASSERT_EQ(state.archive.size(), static_cast<std::size_t>(ArchiveLimit::kept));  // the archive's own limit, not 500
    const ArchivedItem& entry = state.archive.front();
    EXPECT_EQ(entry.item.id, pinnedTab);
    // The tab sat in a folder, not in Pinned itself, and still counts as pinned. The record keeps
    // the folder and the index within it, so the source index 0 is the place inside Read.
    EXPECT_TRUE(entry.wasPinned);
    EXPECT_EQ(entry.sourceFolderID, folder);
    EXPECT_EQ(entry.sourceSpaceID, s.space);
    EXPECT_EQ(entry.sourceIndex, 0);

    // A damaged document whose folders name each other as parents: walks end, moves refuse.
    Sidebar broken;
    const UUID x = broken.folder(broken.pinned, "a000", "X");
    const UUID y = broken.folder(x, "a100", "Y");
    const UUID t = broken.tab(y, "b000");
    // X now names Y as its parent while Y names X, so walking up from the tab goes round Y and X
    // and never meets a container. The children lists are left alone: Pinned still leads down to
    // X, Y and the tab.
    broken.item(x).parentID = y;
    EXPECT_EQ(Tree::containerKind(broken.state.document.items, t), std::nullopt);
    EXPECT_FALSE(Tree::isInside(broken.state.document.items, t, broken.pinned));
    State cyclic = broken.state;
    // The tab can still be moved out of the loop into Today. The move works on a copy, because the
    // checks below need the damaged state as it was.
    EXPECT_TRUE(apply(Op::move(t, broken.today, 0), cyclic));
    const auto listed = plan(req(Request::Kind::pin, {"tb000"}), broken.state);
    ASSERT_TRUE(listed);
    // Planning goes by the way down from Pinned, so the tab counts as pinned although the walk up
    // finds no container for it.
    EXPECT_EQ(listed->message, "Left as they were (already pinned): " + q("A") + " (tb000).");
    EXPECT_NE(listing(broken.state).find("folder ga000"), std::string::npos);
}

TEST(SidebarApply, CheckAndJournalUndo) {
    Sidebar s;
    const UUID a = s.tab(s.today, "b000");
    // No value means that the steps fit, and an empty list fits.
    EXPECT_EQ(check({}, s.state), std::nullopt);
    // The check stops at the first step that doesn't fit: the move is fine, the archive step is
    // reported, and the bad selectSpace after it goes unmentioned.
    EXPECT_EQ(check({Op::move(a, s.pinned, 0), Op::archive(idOf("ffff")), Op::selectSpace(idOf("ffff"))}, s.state),
              "Step archive tffff doesn't fit the sidebar as it is now.");

    State state = s.state;
    Journal journal;
    // The second op moves the tab into the folder made by the first. Undone in reverse, the tab
    // leaves before the folder is removed; the other way round, the folder would still hold it and
    // the removal would be refused.
    for (const Op& op : {Op::createFolder(idOf("a000"), "Work", s.pinned, 0), Op::move(a, idOf("a000"), std::nullopt)})
        journal.record(*apply(op, state));
    for (const Op& op : journal.takeUndo()) ASSERT_TRUE(apply(op, state)) << describe(op);
    EXPECT_EQ(state, s.state);
    EXPECT_TRUE(journal.takeUndo().empty());
}

TEST(SidebarPlanner, LookupsAndSharedSteps) {
    Sidebar s;
    s.tab(s.today, "1a2b", "https://a.org", "First", 1);
    s.tab(s.today, "1a2b", "https://b.org", "Second", 2);
    s.folder(s.pinned, "9c9c", "Box");
    s.addSpace(idOf("6000"), "Café", idOf("f100"), idOf("e100"), idOf("d100"));
    s.addSpace(idOf("7000"), "", idOf("f200"), idOf("e200"), idOf("d200"));
    // Handles are matched without regard to case or surrounding blanks.
    const auto pinned = plan(req(Request::Kind::pin, {" T1A2B "}), s.state);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->tabs, std::vector<UUID>{idOf("1a2b", 1)});  // the first of two with one handle

    Request toSpace = req(Request::Kind::switchSpace);
    // The one request is reused: each call overwrites its space text and plans again on the
    // current state.
    const auto switched = [&](std::string text) { toSpace.space = text; return planned(toSpace, s.state); };
    // A space is found by handle or by name, with blanks trimmed and case and accents ignored, and
    // a space without a title goes by "Space". A line break isn't trimmed, so "Cafe\n" finds
    // nothing and the refusal lists the spaces there are.
    EXPECT_EQ(switched(" cafe "), "Switched to " + q("Café") + ".");
    EXPECT_EQ(switched("S7000"), "Switched to " + q("Space") + ".");
    EXPECT_EQ(switched("work"), q("Work") + " is already on screen.");
    EXPECT_EQ(switched("Cafe\n"), "refused: No space " + q("Cafe\n") + ". The spaces are: s5000 " + q("Work") + ", s6000 " +
                                      q("Café") + ", s7000 " + q("Space") + ".");
    // Added only now, because it makes the name ambiguous: the earlier lookups of "cafe" need a
    // single match.
    s.addSpace(idOf("8000"), "CAFE", idOf("f300"), idOf("e300"), idOf("d300"));
    EXPECT_EQ(switched("café"), "refused: More than one space is called " + q("café") + "; use its id.");

    // Refusals repeat the id as it was typed, blank and capitals included. Naming a tab twice is
    // noticed even when the two spellings differ in case.
    for (const auto& [ids, refusal] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"t9999"}, "No tab t9999. List the sidebar for the tabs' ids."},
             {{" G9C9C"}, " G9C9C is a folder, not a tab."},
             {{}, "Name at least one tab by its id."},
             {{"t1a2b", "T1A2B"}, "T1A2B is named twice."},
         }) {
        EXPECT_EQ(planned(req(Request::Kind::pin, ids), s.state), "refused: " + refusal);
    }
    // Handles that differ by a blank are not the same text, and both find one tab.
    EXPECT_EQ(planned(req(Request::Kind::unpin, {"t1a2b", " t1a2b"}), s.state),
              "Left as they were (not pinned): " + q("First") + " (t1a2b), " + q("First") + " (t1a2b).");
    EXPECT_EQ(Planner::count(1, "item"), "1 item");
    // Only 1 takes the singular; a negative count is printed as it is.
    EXPECT_EQ(Planner::count(-1, "tab"), "-1 tabs");
    // With nothing done and nothing left alone there is no sentence at all, so the wording passed
    // in doesn't appear.
    EXPECT_EQ(Planner::report({}, "Pinned", {}, "x"), "");
    EXPECT_EQ(Planner::report({"A"}, "Pinned", {"B", "C"}, "already pinned"), "Pinned: A. Left as they were (already pinned): B, C.");
}

TEST(SidebarPlanner, PinsFavoritesAndSpaces) {
    Sidebar s;
    const UUID today = s.tab(s.today, "b000", "https://news.org/x", "News");
    const UUID fav = s.tab(s.favorites, "b100", "https://mail.org", "Mail");
    const UUID folder = s.folder(s.pinned, "a000", "Work");
    s.tab(folder, "b200", "https://doc.org", "Doc");
    s.tab(s.today, "b300", "morvane://settings", "Settings");
    s.tab(s.today, "b400", "morvane://task/" + idOf("cccc").string(), "Task");
    s.state.agentTab = today;

    const auto pin = plan(req(Request::Kind::pin, {"tb000", "tb100", "tb200"}), s.state);
    ASSERT_TRUE(pin);
    // A tab from Today has its current page set as its home before it moves, while the favorite is
    // only moved. The tab that is already pinned gets no op and is missing from the plan's tabs;
    // it appears in the message alone.
    EXPECT_EQ(pin->ops, (std::vector<Op>{Op::setHome(today, "https://news.org/x", "News"), Op::move(today, s.pinned, std::nullopt),
                                         Op::move(fav, s.pinned, std::nullopt)}));
    EXPECT_EQ(pin->message, "Pinned: " + q("News") + " (tb000), " + q("Mail") + " (tb100). Left as they were (already pinned): " +
                                q("Doc") + " (tb200).");
    EXPECT_EQ(pin->tabs, (std::vector<UUID>{today, fav}));

    // A request is refused as a whole: tb000 could be pinned by itself, but naming tb300 with it
    // stops both. Asking for what is already so, such as unfavoriting a tab that is no favorite or
    // closing a Split View that isn't open, is answered with a message and not refused.
    for (const auto& [request, expected] : std::vector<std::pair<Request, std::string>>{
             {req(Request::Kind::pin, {"tb000", "tb300"}), "refused: " + q("Settings") + " (tb300) is Morvane's own page; it stays in Today."},
             {req(Request::Kind::favorite, {"tb300"}), "refused: " + q("Settings") + " (tb300) is Morvane's own page; it stays in Today."},
             {req(Request::Kind::unpin, {"tb100"}), "refused: " + q("Mail") + " (tb100) is a favorite; use unfavorite."},
             {req(Request::Kind::unfavorite, {"tb200"}), "Left as they were (not a favorite): " + q("Doc") + " (tb200)."},
             {req(Request::Kind::archive, {"tb100", "tb000"}),
              "refused: " + q("News") + " (tb000) is the tab you are working in; it can't be archived while you use it."},
             {req(Request::Kind::archive, {"tb300"}), "refused: " + q("Settings") + " (tb300) is Morvane's own page; close it with tabs close."},
             {req(Request::Kind::split, {"tb000", "tB000"}), "refused: Split View needs two different tabs."},
             {req(Request::Kind::split, {"tb000", "tb100"}), "Showing " + q("News") + " (tb000) and " + q("Mail") + " (tb100) side by side."},
             {req(Request::Kind::unsplit), "No Split View is open."},
         }) {
        EXPECT_EQ(planned(request, s.state), expected);
    }

    // Unpinned tabs go to the top of Today in the order named.
    State pinnedState = s.state;
    for (const Op& op : pin->ops) apply(op, pinnedState);
    const auto unpin = plan(req(Request::Kind::unpin, {"tb100", "tb000"}), pinnedState);
    ASSERT_TRUE(unpin);
    // The index counts up, 0 for the first tab named and 1 for the second. Sending both to 0 would
    // turn their order round.
    EXPECT_EQ(unpin->ops, (std::vector<Op>{Op::move(fav, s.today, 0), Op::move(today, s.today, 1)}));

    // Archiving both tabs of the Split View ends it once, first.
    State split = s.state;
    // The tab the agent works in can't be archived, and here that is one of the two, so the
    // agent's tab is cleared first.
    split.agentTab.reset();
    split.split = Pair{today, fav};
    const auto archived = plan(req(Request::Kind::archive, {"tb000", "tb100"}), split);
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->ops, (std::vector<Op>{Op::split(std::nullopt), Op::archive(today), Op::archive(fav)}));
    EXPECT_EQ(archived->message, "Archived " + q("News") + " (tb000), " + q("Mail") +
                                     " (tb100). They are in the Library's Archive, and the user can bring them back.");

    // Spaces: names are unique ignoring case and accents; a new one is on the profile on screen.
    Request space = req(Request::Kind::createSpace);
    space.name = "wörk";
    EXPECT_EQ(planned(space, s.state), "refused: There is already a space " + q("Work") + " (s5000).");
    space.name = " \n ";
    EXPECT_EQ(planned(space, s.state), "refused: A space needs a name.");
    // The name is cut to 60 characters before it goes into the op, and the message shows the
    // shortened one.
    space.name = std::string(75, 'h');
    // The stored profile name is trimmed for the message, which says "Me".
    s.state.document.defaultProfileName = " Me \n";
    const auto made = plan(space, s.state);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->ops.size(), 1u);
    EXPECT_EQ(made->ops[0].name, std::string(60, 'h'));
    // The new space's id is made during planning, so the expected handle has to be read from the
    // op.
    EXPECT_EQ(made->message, "Made space " + q(std::string(60, 'h')) + " (" + spaceHandle(made->ops[0].id) +
                                 ") on the Me profile, the profile of the space on screen. It isn't on screen; switch_space shows it.");
}

TEST(SidebarPlanner, MoveToSpaceKeepsProfilesAndFollowsTheWindow) {
    Sidebar s;
    const UUID a = s.tab(s.today, "b000", "https://a.org", "A");
    const UUID b = s.tab(s.today, "b100", "https://b.org", "B");
    const UUID fav = s.tab(s.favorites, "b200", "https://c.org", "C");
    s.state.selectedTab = b;
    const UUID home = idOf("6000");
    s.addSpace(home, "Home", idOf("f100"), idOf("e100"), idOf("d100"));
    const UUID job = idOf("1111");
    // Only Office gets the Job profile. Work and Home name none and so share the default one,
    // which is why tabs may move between those two.
    s.state.document.profiles = std::vector<BrowserProfile>{{job, "Job"}};
    s.addSpace(idOf("7000"), "Office", idOf("f200"), idOf("e200"), idOf("d200"), job);

    Request r = req(Request::Kind::moveToSpace, {"tb000", "tb100", "tb200"});
    r.space = "home";
    const auto moved = plan(r, s.state);
    ASSERT_TRUE(moved);
    // Tabs go to the section they came from: A and B to the top of Home's Today, the favorite to
    // the end of Home's Favorites. Both Today moves use index 0, so B ends up above A. The
    // selected tab B is among those moved, so a last op brings Home on screen.
    EXPECT_EQ(moved->ops, (std::vector<Op>{Op::move(a, idOf("d100"), 0), Op::move(b, idOf("d100"), 0),
                                           Op::move(fav, idOf("f100"), std::nullopt), Op::selectSpace(home)}));
    EXPECT_EQ(moved->message, "Moved to " + q("Home") + ": " + q("A") + " (tb000), " + q("B") + " (tb100), " + q("C") +
                                  " (tb200). The window followed the tab there.");

    r.space = "s7000";
    r.ids = {"tb000"};
    EXPECT_EQ(planned(r, s.state), "refused: " + q("A") + " (tb000) is in " + q("Work") + " on the Default profile, and " +
                                       q("Office") + " is on the Job profile. Moving it would change which sign-ins and cookies it "
                                                     "uses, so nothing was moved. Tell the user; they can move it themselves.");
    // The space is looked up before the tabs: the empty list of ids would be refused too, but the
    // unknown space is what gets reported.
    r.space = "nowhere";
    r.ids = {};
    EXPECT_TRUE(planned(r, s.state).starts_with("refused: No space " + q("nowhere"))) << planned(r, s.state);
}

TEST(SidebarPlanner, FoldersMovesAndGroups) {
    Sidebar s;
    const UUID reading = s.folder(s.pinned, "a000", "réading");
    const UUID sub = s.folder(reading, "a100", "Sub");
    const UUID nested = s.tab(sub, "b900", "https://n.org", "Nested");
    const UUID a = s.tab(s.today, "b000", "https://a.org", "A");
    const UUID b = s.tab(s.today, "b100", "https://b.org", "B");
    s.tab(s.today, "b300", "morvane://settings", "Settings");

    Request make = req(Request::Kind::createFolder, {"tb000", "tb100"});
    make.name = "  Trip ";
    const auto made = plan(make, s.state);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->ops.size(), 5u);
    const UUID trip = made->ops[0].id;
    // The folder has to exist before tabs can go into it, so its op comes first. Each tab's home
    // is set just before its move, and moving without an index appends, which keeps the tabs in
    // the order named.
    EXPECT_EQ(made->ops, (std::vector<Op>{Op::createFolder(trip, "Trip", s.pinned, 0), Op::setHome(a, "https://a.org", "A"),
                                          Op::move(a, trip, std::nullopt), Op::setHome(b, "https://b.org", "B"),
                                          Op::move(b, trip, std::nullopt)}));
    EXPECT_EQ(made->message, "Made folder " + q("Trip") + " (" + folderHandle(trip) + ") in Pinned with 2 tabs.");

    Request rename = req(Request::Kind::renameFolder);
    rename.folder = "ga100";
    // Small lambdas change one field in a copy of a base request. Names clash regardless of case
    // and accents, so "Reading" runs into "réading". Renaming compares exactly: "Sub" to "Sub"
    // does nothing, while "sub" is a real change and doesn't clash with the folder's own name. A
    // folder may be made without tabs, and the message then gives no count.
    for (const auto& [request, expected] : std::vector<std::pair<Request, std::string>>{
             {[&] { auto r = make; r.name = "Reading"; return r; }(),
              "refused: There is already a folder " + q("réading") + " (ga000) there. Move the tabs into it with move, or pick another name."},
             {[&] { auto r = make; r.name = " \n"; return r; }(), "refused: A folder needs a name."},
             {[&] { auto r = make; r.ids = {"t9999"}; return r; }(), "refused: No tab t9999. List the sidebar for the tabs' ids."},
             {[&] { auto r = make; r.ids = {}; r.parent = "ga000"; return r; }(),
              "Made folder " + q("Trip") + " (g####) in Pinned inside " + q("réading") + "."},
             {[&] { auto r = rename; r.name = "Sub"; return r; }(), "The folder is already called " + q("Sub") + "."},
             {[&] { auto r = rename; r.name = "sub"; return r; }(), "Renamed folder " + q("Sub") + " to " + q("sub") + "."},
             {req(Request::Kind::group), "refused: group needs at least one group."},
         }) {
        // A folder made by plan has an id that this table can't know, so its four digits are
        // masked before comparing. This happens only where the expected text has the mask; known
        // handles such as ga000 are still compared in full.
        std::string got = planned(request, s.state);
        if (const auto at = got.find("(g"); expected.find("g####") != std::string::npos && at != std::string::npos)
            got.replace(at + 2, 4, "####");
        EXPECT_EQ(got, expected);
    }

    Request move = req(Request::Kind::move, {"tb000", "tb100", "ga100"});
    move.to = Destination::from("pinned");
    move.index = 1;
    const auto moved = plan(move, s.state);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->message, "Moved 3 items to Pinned at position 1.");
    // Moving a folder carries its tabs along, so the tab nested in Sub is reported too although
    // the request never named it.
    EXPECT_EQ(moved->tabs, (std::vector<UUID>{a, b, nested}));
    // Items named together take successive places: starting at 1, the third one goes to 1 + 2 = 3.
    EXPECT_EQ(moved->ops.back(), Op::move(sub, s.pinned, 3));
    // The leading blank keeps " ga000" from being taken as a folder here. It is looked up as a tab
    // instead, and the refusal says what was found.
    for (const auto& [ids, to, expected] : std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
             {{"ga000"}, "ga100", "A folder can't go inside itself."},
             {{"ga000"}, "today", "Folders live in Pinned; " + q("réading") + " can't go to Today."},
             {{" ga000"}, "pinned", " ga000 is a folder, not a tab."},
             {{"tb300"}, "pinned", q("Settings") + " (tb300) is Morvane's own page; it stays in Today."},
         }) {
        Request r = req(Request::Kind::move, ids);
        r.to = Destination::from(to);
        EXPECT_EQ(planned(r, s.state), "refused: " + expected);
    }
    // One of Morvane's own pages may be moved as long as the target is Today, and it counts as
    // moved even though it is there already.
    Request ownToToday = req(Request::Kind::move, {"tb300"});
    ownToToday.to = Destination::from("Today");
    EXPECT_EQ(planned(ownToToday, s.state), "Moved 1 item to Today.");

    Request group = req(Request::Kind::group);
    // A single page that can't be pinned refuses the whole request, the other groups included.
    group.groups = {{"Reading", {"tb000", "tb900"}}, {"Café", {"tb100"}}, {"Cafe", {"tb300"}}};
    EXPECT_EQ(planned(group, s.state), "refused: " + q("Settings") + " (tb300) is Morvane's own page; it stays in Today.");
    group.groups = {{"Reading", {"tb000"}}, {"Café", {"tb100"}}};
    const auto grouped = plan(group, s.state);
    ASSERT_TRUE(grouped);
    // Reading already exists as "réading", so the first group needs no new folder: its tab takes
    // the first two ops, and the folder for Café is the third.
    const UUID cafe = grouped->ops[2].id;
    EXPECT_EQ(grouped->ops[2], Op::createFolder(cafe, "Café", s.pinned, 0));
    EXPECT_EQ(grouped->message, "Grouped 2 tabs into 2 folders in Pinned: " + q("Reading") + " (ga000), already there, with tb000; " +
                                    q("Café") + " (" + folderHandle(cafe) + ") with tb100.");
    // The later spelling is the one quoted when two groups share a name. An empty group is named
    // if other groups have tabs; when no tab is given at all, the general refusal for missing tabs
    // is used.
    for (const auto& [groups, expected] : std::vector<std::pair<std::vector<Group>, std::string>>{
             {{{"Work", {"tb000"}}, {"work", {"tb100"}}}, "Two groups are called " + q("work") + "; merge them."},
             {{{"Work", {"tb000"}}, {"Home", {}}}, "Group " + q("Home") + " has no tabs."},
             {{{"Work", {}}}, "Name at least one tab by its id."},
             {{{" \n", {"tb000"}}}, "Each group needs a folder name."},
         }) {
        group.groups = groups;
        EXPECT_EQ(planned(group, s.state), "refused: " + expected);
    }
}

TEST(SidebarListing, LayoutForTheModel) {
    Sidebar s;
    s.state.document.profiles = std::vector<BrowserProfile>{{idOf("1111"), "Personal"}};
    s.state.document.spaces[0].profileID = idOf("1111");
    const UUID mail = s.tab(s.favorites, "0c3d", "https://www.mail.org/inbox", "Mail");
    const UUID projects = s.folder(s.pinned, "7e21", "Projects");
    // The title is longer than the listing allows and is cut to 60 characters.
    const UUID road = s.tab(projects, "44aa", "https://road.org", std::string(75, 'R'));
    const UUID deep = s.folder(projects, "7e22", "Deep");
    // This address has no host to show, so the listing prints its text, cut to 40 characters.
    s.tab(deep, "44ab", "not a url at all, longer than forty characters", "Odd");
    s.folder(s.pinned, "9b10", "Later");
    // Neither this split item nor the tab inside it appears in the listing: the Today line follows
    // directly after Later.
    s.add(SidebarItem::split(s.pinned, at), s.pinned, idOf("9000"));
    s.tab(idOf("9000"), "4400");
    s.addSpace(idOf("5f6e"), "", idOf("f100"), idOf("e100"), idOf("d100"));
    s.addSpace(idOf("5f70"), "Window", idOf("f200"), idOf("e200"), idOf("d200"));
    // A space that has a window of its own is left out of the other spaces.
    s.state.document.spaces.back().standaloneWindowID = idOf("aaaa");
    s.state.selectedTab = road;
    s.state.agentTab = road;
    s.state.split = Pair{road, mail};
    // The extra argument adds a mark of the caller's choice to a tab, placed after the marks that
    // come from the state. Nested folders are indented by two spaces per level, and an empty
    // folder says so.
    EXPECT_EQ(listing(s.state, {{road, "open"}}),
              "Space " + q("Work") + " (s5000, profile Personal), on screen\n"
              "Favorites:\n"
              "- t0c3d " + q("Mail") + " mail.org\n"
              "Pinned:\n"
              "- folder g7e21 " + q("Projects") + "\n"
              "  - t44aa " + q(std::string(60, 'R')) + " road.org [selected, you are working in it, open]\n"
              "  - folder g7e22 " + q("Deep") + "\n"
              "    - t44ab " + q("Odd") + " not a url at all, longer than forty char\n"
              "- folder g9b10 " + q("Later") + " (empty)\n"
              "Today: (none)\n"
              "Split View: t44aa | t0c3d\n"
              "Other spaces:\n"
              "- s5f6e " + q("Space") + ", profile Default");
    // The space on screen isn't in the document. That is not a refusal: the list request still
    // gives a plan, with no ops and only this text.
    s.state.space = idOf("ffff");
    EXPECT_EQ(listing(s.state), "No space.");
    EXPECT_EQ(plan(req(Request::Kind::list), s.state), (Plan{{}, "No space.", {}}));
}

// A synced document may list a folder under itself, twice, in a loop or very deep: each folder is
// listed wherever it stands and its contents once, and the listing stays as long as the document.
TEST(SidebarListing, EachFolderIsExpandedOnce) {
    const std::string tabLine = "tb000 " + q("A") + " example.org";
    // Cuts out the lines between the two headings: 8 is the length of "Pinned:" with its line
    // break, and the break before "Today:" is dropped.
    const auto pinnedPart = [](const std::string& listed) { return listed.substr(listed.find("Pinned:\n") + 8, listed.find("\nToday:") - listed.find("Pinned:\n") - 8); };
    {
        Sidebar s;
        const UUID f = s.folder(s.pinned, "a000", "F");
        s.tab(f, "b000");
        // F is now its own child. It is listed again in that place, but bare, without a second
        // round of its contents.
        s.item(f).children.push_back(f);
        EXPECT_EQ(pinnedPart(listing(s.state)), "- folder ga000 " + q("F") + "\n  - " + tabLine + "\n  - folder ga000 " + q("F")) << "self";
    }
    {
        Sidebar s;
        const UUID f = s.folder(s.pinned, "a000", "F"), g = s.folder(f, "a100", "G");
        s.tab(g, "b000");
        // G stands twice in F. Its tab is listed under the first and the second is a line by
        // itself.
        s.item(f).children.push_back(g);
        EXPECT_EQ(pinnedPart(listing(s.state)),
                  "- folder ga000 " + q("F") + "\n  - folder ga100 " + q("G") + "\n    - " + tabLine + "\n  - folder ga100 " + q("G"))
            << "repeated";
    }
    {
        Sidebar s;
        const UUID f = s.folder(s.pinned, "a000", "F"), g = s.folder(f, "a100", "G");
        // The way down now runs from F to G and back to F, whose contents are already being
        // listed, so the inner F is a bare line and G's tab follows it.
        s.item(g).children.push_back(f);
        s.tab(g, "b000");
        EXPECT_EQ(pinnedPart(listing(s.state)),
                  "- folder ga000 " + q("F") + "\n  - folder ga100 " + q("G") + "\n    - folder ga000 " + q("F") + "\n    - " + tabLine)
            << "loop";
    }
    {
        Sidebar s;
        // The 40,000 items are appended directly, with the parent's index kept at hand. The
        // fixture's helpers search the whole list for the parent on each call, which would take
        // quadratic time.
        auto& items = s.state.document.items;
        UUID parent = s.pinned;
        std::size_t parentAt = 1;  // the pinned container
        for (int i = 0; i < 20000; ++i) {
            const UUID folder = idOf("a000", i), tab = idOf("b000", i);
            items.push_back(SidebarItem::folder("F", parent, at));
            items.back().id = folder;
            // The tab is put in first and the next folder is appended in the following round, so
            // each folder's tab comes before the deeper level.
            items.back().children = {tab};
            items.push_back(SidebarItem::tab("https://www.example.org/a", "A", folder, at));
            items.back().id = tab;
            items[parentAt].children.push_back(folder);
            parent = folder;
            // The folder was pushed just before its tab, so it is second from the end: after the
            // first round there are 5 items and the folder is at index 3.
            parentAt = items.size() - 2;
        }
        const std::string listed = listing(s.state);
        std::size_t folders = 0, tabs = 0;
        // Starts a count at each "- " and then steps past it. The names F and A contain no such
        // text, so one match is one line of the tree.
        for (std::size_t at = 0; (at = listed.find("- ", at)) != std::string::npos; at += 2) {
            if (listed.compare(at, 9, "- folder ") == 0) ++folders;
            else if (listed.compare(at, 7, "- tb000") == 0) ++tabs;
        }
        // The listing goes 64 folders deep. The last of them is named but not opened, which is why
        // there is one tab fewer than folders.
        EXPECT_EQ(folders, 64u);
        EXPECT_EQ(tabs, 63u);
        // The bound is 12,800 characters in all, indentation included, however many levels the
        // document has.
        EXPECT_LT(listed.size(), 64u * 200);
    }
}

TEST(TaskLife, ListedToAgentTakesTaskPagesOut) {
    Sidebar s;
    const std::string task = "morvane://task/" + idOf("cccc").string();
    // The same task address is placed in a folder between two plain tabs, in Today and inside a
    // split item, so the filter has to reach nested places as well.
    const UUID folder = s.folder(s.pinned, "a000", "Work");
    const UUID before = s.tab(folder, "b000");
    const UUID page = s.tab(folder, "b100", task, "Task");
    const UUID after = s.tab(folder, "b200");
    const UUID todayPage = s.tab(s.today, "b300", task, "Task 2");
    const UUID split = s.add(SidebarItem::split(s.pinned, at), s.pinned, idOf("9000"));
    const UUID inSplit = s.tab(split, "b400", task, "Task 3");
    s.state.archive.push_back(ArchivedItem(at, ArchiveReason::manual, s.space, false, SidebarItem::tab(task, "Old", std::nullopt, at)));
    // The selection is on a task page and the agent's tab is a plain one, so the first has to be
    // cleared and the second kept.
    s.state.selectedTab = page;
    s.state.agentTab = after;
    s.state.split = Pair{todayPage, after};

    const State listed = MobileTaskLife::listedToAgent(s.state);
    Sidebar expected = s;
    auto& items = expected.state.document.items;
    // A page has to go both from the flat list and from its parent's children; an id left in
    // either would make the states differ.
    std::erase_if(items, [&](const SidebarItem& i) { return i.id == page || i.id == todayPage || i.id == inSplit; });
    expected.item(folder).children = {before, after};
    expected.item(s.today).children = {};
    expected.item(split).children = {};
    expected.state.selectedTab.reset();
    EXPECT_EQ(listed, expected.state);  // archive, split and the agent's tab kept

    State plain = Sidebar().state;
    // A sidebar without task pages comes back exactly as it was.
    EXPECT_EQ(MobileTaskLife::listedToAgent(plain), plain);

    // The tool never lists or moves a task page.
    EXPECT_EQ(listing(listed).find("tb100"), std::string::npos);
    // Here plan gets the unfiltered state and still doesn't show the page, so it takes task pages
    // out itself. Its handle is therefore unknown to the move below, just as if the tab didn't
    // exist.
    EXPECT_EQ(planned(req(Request::Kind::list), s.state).find("tb100"), std::string::npos);
    Request move = req(Request::Kind::move, {"tb100"});
    move.to = Destination::from("today");
    EXPECT_EQ(planned(move, s.state), "refused: No tab tb100. List the sidebar for the tabs' ids.");
}
