/*
 * Checks the life of a pin request, from the phone's file to a changed sidebar. The file is
 * decoded, toggled and encoded; plan() then turns requests into Add and Unpin steps against a
 * document, and apply() carries them out one by one. Requests already dealt with are kept in a
 * dated list of handled ids, so that they are not planned again, and the phone lays its pending
 * requests over the synced document in the meantime. Times are counted from one fixed now, which
 * makes the age limits exact to the second.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/MobileSpaces/PhonePins.h"
#include "MorvaneCore/Sync/SyncManifest.h"
#include "Tests/MorvaneCoreTests/MobileSpaces/SidebarFixture.h"

using namespace morvane;
using Request = PhonePins::Request;
using namespace std::chrono_literals;

namespace {

const Date now = *ISO8601::date("2026-06-01T12:00:00Z");

// A desktop sidebar: an ordinary space with a folder and a live folder in Pinned, a tab in its
// Today, and a blank window's space.
struct Desk : test::SidebarFixture {
    // The names space and folder hide the fixture's methods, which is why calls to those are
    // written with SidebarFixture:: in front.
    UUID space, pinned, today, folder, live, todayTab, pinnedTab, windowSpace, windowPinned;

    Desk() {
        // Set before anything is built, because the fixture stamps this date on the items it adds.
        at = now - 1000h;
        // The ids are read from s before the second space is added, since that call may move the
        // spaces in memory and end the reference.
        const Space& s = SidebarFixture::space("Personal");
        space = s.id;
        pinned = s.pinnedContainerID;
        today = s.todayContainerID;
        folder = SidebarFixture::folder(pinned, "Reading");
        live = liveFolder(pinned);
        todayTab = tab(today, "https://today.example/", "Today");
        pinnedTab = tab(folder, "https://pinned.example/", "Pinned");
        const Space& w = SidebarFixture::space("Window", UUID::random());
        windowSpace = w.id;
        windowPinned = w.pinnedContainerID;
    }
};

// The request is one hour old unless a date is given, which puts it well inside the lifetime, and
// its title is T.
Request pin(std::string url, const UUID& space, std::optional<UUID> folder = std::nullopt, Date at = now - 1h) {
    return Request::pin(UUID::random(), std::move(url), "T", space, folder, at);
}

// Works on its own copy of the document and keeps the order of the steps, since an Unpin may
// remove a tab that an earlier Add put in.
SidebarDocument appliedAll(const PhonePins::Plan& plan, SidebarDocument doc) {
    for (const auto& step : plan.steps) PhonePins::apply(step, doc);
    return doc;
}

// Gives nothing when there is no step at that index and also when the step is not an Add, so the
// callers check the number of steps as well.
std::optional<UUID> addedParent(const PhonePins::Plan& plan, std::size_t i = 0) {
    if (i >= plan.steps.size()) return std::nullopt;
    if (auto* add = std::get_if<PhonePins::Add>(&plan.steps[i])) return add->item.parentID;
    return std::nullopt;
}

}  // namespace

TEST(PhonePinsFile, ReadsStrictlyAndDropsOnlyBadRequests) {
    const UUID a = UUID::random();
    // This one has to be kept: a null url counts as absent, a lower-case id is read like an
    // upper-case one, and the unknown key is ignored.
    const std::string good = R"({"id":")" + a.string() + R"(","action":"pin","createdAt":"2026-05-01T08:00:00Z","url":null,"spaceID":")" +
                             a.lowercaseString() + R"(","extra":1})";
    // Six entries are dropped one by one: a capital in the action, an id that is no UUID, a date
    // with a fraction of a second, a title that is a number, and two that are no objects. They do
    // not make the file fail.
    auto file = PhonePins::decode(R"({"requests":[)" + good + R"(,{"id":")" + a.string() +
                                  R"(","action":"Pin","createdAt":"2026-05-01T08:00:00Z"},
        {"id":"x","action":"pin","createdAt":"2026-05-01T08:00:00Z"},
        {"id":")" + a.string() + R"(","action":"pin","createdAt":"2026-05-01T08:00:00.5Z"},
        {"id":")" + a.string() + R"(","action":"pin","createdAt":"2026-05-01T08:00:00Z","title":3}, 7, null]})");
    ASSERT_TRUE(file) << file.error();
    // The text has no version, so it reads as 1.
    EXPECT_EQ(file->version, 1);
    ASSERT_EQ(file->requests.size(), 1u);
    EXPECT_EQ(file->requests[0], (Request{a, Request::Action::pin, *ISO8601::date("2026-05-01T08:00:00Z"), std::nullopt, std::nullopt, a, std::nullopt, std::nullopt}));

    EXPECT_EQ(PhonePins::decode("{}")->requests.size(), 0u);
    EXPECT_EQ(PhonePins::decode(R"({"version":2})")->version, 2);
    EXPECT_EQ(PhonePins::decode(R"({"version":null,"requests":null})")->version, 1);
    // Here the file as a whole is refused: empty text, an array at the top, a version that is no
    // whole number, or requests that are neither a list nor null.
    for (const char* bad : {"", "[]", R"({"version":"1"})", R"({"version":1.5})", R"({"requests":{}})", R"({"requests":"x"})"})
        EXPECT_FALSE(PhonePins::decode(bad)) << bad;

    PhonePins written{1, {pin("https://a.example/", a, UUID::random()), Request::unpin(UUID::random(), a, now)}};
    EXPECT_EQ(PhonePins::decode(written.encode()), written);
    const std::string text = written.encode();
    EXPECT_TRUE(text.starts_with(R"({"version":1,"requests":[{"id":")")) << text;
    // Fields without a value are left out of the text rather than written as null. In the unpin
    // below, tabID therefore follows createdAt directly.
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_NE(text.find(R"("action":"unpin","createdAt":"2026-06-01T12:00:00Z","tabID":")"), std::string::npos);
}

TEST(PhonePinsFile, NamesAndPlaceholders) {
    // 60 letters and the four characters Z9-b make 64, the longest accepted middle part; the list
    // below also tries 65, which is refused.
    const std::string name64 = "phone-pins-" + std::string(60, 'a') + "Z9-b.json";
    // Between the fixed start and the .json ending, the accepted names have ASCII letters, digits
    // and hyphens. The ending is case-sensitive and the middle may not be empty.
    for (const auto& [name, accepted] : std::vector<std::pair<std::string, bool>>{
             {"phone-pins-iPad-7.json", true}, {name64, true}, {"phone-pins-.json", false},
             {"phone-pins-a_b.json", false}, {"phone-pins-caf\u00e9.json", false}, {"phone-pins-" + std::string(65, 'a') + ".json", false},
             {"phone-pins-a.JSON", false}, {"phone-pins-../x.json", false}, {"phone-pins-a b.json", false}, {"phone-pins.json", false}})
        EXPECT_EQ(PhonePins::isFileName(name), accepted) << name;

    const UUID device = UUID::random();
    EXPECT_TRUE(PhonePins::isFileName(PhonePins::fileName(device)));
    EXPECT_EQ(PhonePins::fileName(device), "phone-pins-" + device.string() + ".json");

    // Takes off the leading dot and the .icloud ending. What is left has to pass as a pin file
    // name, so the underscore in the list below gives nothing.
    EXPECT_EQ(PhonePins::placeholderFileName(".phone-pins-iPad.json.icloud"), "phone-pins-iPad.json");
    for (const char* none : {"phone-pins-iPad.json.icloud", ".phone-pins-a_b.json.icloud", ".icloud", ".phone-pins-iPad.json", "."})
        EXPECT_FALSE(PhonePins::placeholderFileName(none)) << none;

    for (const auto& [url, pinnable] : std::vector<std::pair<const char*, bool>>{
             {"HTTPS://Example.com/a", true}, {"http://x.example", true}, {"http:///path", false}, {"file:///tmp/a", false},
             {"about:blank", false}, {"mailto:a@b.example", false}, {"not a url", false}, {"", false}})
        EXPECT_EQ(PhonePins::isPinnable(url), pinnable) << url;
}

TEST(PhonePinsFile, ToggleAppendsPinsAndReplacesItsOwnPinWithOneUnpin) {
    PhonePins file;
    const UUID space = UUID::random();
    EXPECT_TRUE(file.toggle("https://a.example/", "A", space, std::nullopt, std::nullopt, now));
    // Without the id of an own pin, toggle adds a further request even for the same address, under
    // a new id. It returns true for a pin and false for an unpin.
    EXPECT_TRUE(file.toggle("https://a.example/", "A", space, std::nullopt, std::nullopt, now));
    ASSERT_EQ(file.requests.size(), 2u);
    EXPECT_NE(file.requests[0].id, file.requests[1].id);
    EXPECT_EQ(file.requests[0].spaceID, space);

    const UUID own = file.requests[0].id, other = file.requests[1].id;
    // Given the id of an own pin, toggle takes that pin out and appends an unpin for the same id.
    // The other pin moves from index 1 to 0, so the number of requests stays at two.
    EXPECT_FALSE(file.toggle("https://a.example/", "A", space, std::nullopt, own, now + 1s));
    ASSERT_EQ(file.requests.size(), 2u);
    EXPECT_EQ(file.requests[0].id, other);
    EXPECT_EQ(file.requests[1].action, Request::Action::unpin);
    EXPECT_EQ(file.requests[1].tabID, own);
    EXPECT_EQ(file.requests[1].createdAt, now + 1s);
    EXPECT_FALSE(file.requests[1].url);
    // An unpin for this id is already in the file, so a second one is not added.
    EXPECT_FALSE(file.toggle("https://a.example/", "A", space, std::nullopt, own, now + 2s));
    EXPECT_EQ(file.requests.size(), 2u);
}

TEST(PhonePinsPlan, PinsLandWhereTheyMayAndOnlyOnce) {
    Desk desk;
    EXPECT_EQ(PhonePins::plan({}, desk.d, {}, now), PhonePins::Plan{});

    const Request twice = pin("https://a.example/", desk.space);
    Request again = twice;
    again.id = UUID::random();
    const Request inFolder = pin("https://a.example/", desk.space, desk.folder);
    // Four requests come in and three ids come out, since twice is listed two times. The request
    // again has a new id but the same address and place, so it is handled without a step.
    auto plan = PhonePins::plan({twice, again, inFolder, twice}, desk.d, {}, now);
    EXPECT_EQ(plan.handled, (std::vector<UUID>{twice.id, again.id, inFolder.id}));
    ASSERT_EQ(plan.steps.size(), 2u);  // the duplicate test looks at direct children only
    EXPECT_EQ(addedParent(plan, 0), desk.pinned);
    EXPECT_EQ(addedParent(plan, 1), desk.folder);
    const auto& item = std::get<PhonePins::Add>(plan.steps[0]).item;
    // The new item takes its id and date from the request. This is what lets a later unpin name
    // the tab by the id of the pin request.
    EXPECT_EQ(item.id, twice.id);
    EXPECT_EQ(item.createdAt, twice.createdAt);
    // The item's own title stays unset; the T of the request is stored as the saved title in the
    // tab's data.
    EXPECT_FALSE(item.title);
    EXPECT_EQ(item.data, ItemData(TabData("https://a.example/", "T")));

    // Planned again once applied, the same request adds nothing.
    const SidebarDocument after = appliedAll(plan, desk.d);
    EXPECT_EQ(after.items.size(), desk.d.items.size() + 2);
    EXPECT_TRUE(PhonePins::plan({twice}, after, {}, now).steps.empty());
    // An id in the handled list is passed over completely and is not reported as handled again.
    EXPECT_TRUE(PhonePins::plan({twice}, desk.d, {twice.id}, now).handled.empty());

    struct Case {
        const char* what;
        Request request;
        std::optional<UUID> parent;  // none: no step
    };
    // A second desk has ids of its own, so its folder names nothing in the first document and the
    // pin falls back to the Pinned area.
    Desk other;
    // In this copy the pinned tab has moved on to another address. A pin for the address it was
    // saved with must still count as a duplicate.
    SidebarDocument moved = desk.d;
    for (auto& i : moved.items)
        if (i.id == desk.pinnedTab) i.tab()->url = "https://elsewhere.example/";
    // An unusable folder sends the pin to the Pinned area of its space, while an unusable space or
    // address gives no step. The age limit is inclusive: exactly the lifetime still lands, and one
    // second more does not.
    const std::vector<Case> cases{
        {"a live folder", pin("https://b.example/", desk.space, desk.live), desk.pinned},
        {"a folder of another space", pin("https://b.example/", desk.space, other.folder), desk.pinned},
        {"a Today tab as folder", pin("https://b.example/", desk.space, desk.todayTab), desk.pinned},
        {"a missing space", pin("https://b.example/", UUID::random()), std::nullopt},
        {"a blank window's space", pin("https://b.example/", desk.windowSpace), std::nullopt},
        {"a file address", pin("file:///etc/passwd", desk.space), std::nullopt},
        {"no space", Request{UUID::random(), Request::Action::pin, now, "https://b.example/", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        {"already pinned by its saved address", pin("https://pinned.example/", desk.space, desk.folder), std::nullopt},
        {"exactly thirty days old", pin("https://b.example/", desk.space, std::nullopt, now - PhonePins::lifetime), desk.pinned},
        {"a second older", pin("https://b.example/", desk.space, std::nullopt, now - PhonePins::lifetime - 1s), std::nullopt},
        {"from the future", pin("https://b.example/", desk.space, std::nullopt, now + 100h), desk.pinned},
    };
    for (const auto& c : cases) {
        auto p = PhonePins::plan({c.request}, c.what == std::string("already pinned by its saved address") ? moved : desk.d, {}, now);
        // A request counts as handled even when it leads to no step, or it would come back with
        // each new plan.
        EXPECT_EQ(p.handled, std::vector<UUID>{c.request.id}) << c.what;
        EXPECT_EQ(addedParent(p), c.parent) << c.what;
        EXPECT_EQ(p.steps.size(), c.parent ? 1u : 0u) << c.what;
    }
}

TEST(PhonePinsPlan, UnpinsDeleteOnlyTabsOfAnOrdinaryPinnedArea) {
    Desk desk;
    const Request p = pin("https://a.example/", desk.space);
    const Request u = Request::unpin(UUID::random(), p.id, now - 30min);
    // The unpin is passed first but dated 30 minutes after the pin. The plan goes by date, so the
    // Add comes before its Unpin, and together they leave the document as it was.
    auto plan = PhonePins::plan({u, p}, desk.d, {}, now);
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[1], PhonePins::Step(PhonePins::Unpin{p.id}));
    EXPECT_EQ(appliedAll(plan, desk.d), desk.d);

    // Dated two hours ago, while the pin is one hour old. It runs first, finds no tab to remove
    // and is used up, so the pin stays.
    const Request early = Request::unpin(UUID::random(), p.id, now - 2h);  // before its pin
    plan = PhonePins::plan({p, early}, desk.d, {}, now);
    EXPECT_EQ(plan.handled, (std::vector<UUID>{early.id, p.id}));
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<PhonePins::Add>(plan.steps[0]));

    plan = PhonePins::plan({Request::unpin(UUID::random(), desk.pinnedTab, now)}, desk.d, {}, now);
    ASSERT_EQ(plan.steps.size(), 1u);
    const SidebarDocument after = appliedAll(plan, desk.d);
    EXPECT_EQ(after.items.size(), desk.d.items.size() - 1);
    EXPECT_TRUE(std::ranges::find(after.items, desk.pinnedTab, &SidebarItem::id) == after.items.end());
    // Removing a tab also takes its id out of the children of its parent, not just the item out of
    // the list.
    EXPECT_TRUE(std::ranges::find(after.items, desk.folder, &SidebarItem::id)->children.empty());

    // A copy keeps the ids, so those of desk also name the items in window.d.
    Desk window = desk;
    const UUID windowTab = window.tab(window.windowPinned, "https://w.example/", "W");
    Request noTab = Request::unpin(UUID::random(), desk.todayTab, now);
    noTab.tabID.reset();
    // None of these may lead to a step: a tab in Today, a tab pinned in a blank window's space, a
    // folder, an unknown id and an unpin without a tab id.
    for (const Request& r : {Request::unpin(UUID::random(), desk.todayTab, now), Request::unpin(UUID::random(), windowTab, now),
                             Request::unpin(UUID::random(), desk.folder, now), Request::unpin(UUID::random(), UUID::random(), now), noTab})
        EXPECT_TRUE(PhonePins::plan({r}, window.d, {}, now).steps.empty());
}

TEST(PhonePinsPlan, ContainerWalkEndsAfter64Ancestors) {
    Desk desk;
    UUID parent = desk.pinned;
    std::vector<UUID> chain;
    // chain[0] lies directly in Pinned, so chain[i] has i + 1 ancestors: 64 for chain[63], which
    // is still resolved, and 65 for chain[64], which is not.
    for (int i = 0; i < 65; ++i) chain.push_back(parent = desk.SidebarFixture::folder(parent));
    const auto items = PhonePins::lookup(desk.d);
    EXPECT_EQ(PhonePins::container(chain[63], items), desk.pinned);  // 64 ancestors looked at
    EXPECT_EQ(PhonePins::container(chain[64], items), std::nullopt);
    EXPECT_EQ(addedParent(PhonePins::plan({pin("https://a.example/", desk.space, chain[63])}, desk.d, {}, now)), chain[63]);
    // A folder whose container cannot be found is not used, and the pin goes to the Pinned area
    // instead.
    EXPECT_EQ(addedParent(PhonePins::plan({pin("https://a.example/", desk.space, chain[64])}, desk.d, {}, now)), desk.pinned);

    // A parent chain that loops ends too.
    for (auto& i : desk.d.items)
        if (i.id == chain[0]) i.parentID = chain[5];
    // From chain[3] the parents run 2, 1, 0, 5, 4, 3 and round again without reaching an area, so
    // the limit on ancestors ends the walk.
    EXPECT_EQ(PhonePins::container(chain[3], PhonePins::lookup(desk.d)), std::nullopt);
    EXPECT_EQ(PhonePins::pinnedPlace(desk.pinnedTab, desk.d), desk.space);
    EXPECT_EQ(PhonePins::pinnedPlace(desk.todayTab, desk.d), std::nullopt);
}

TEST(PhonePinsHandled, ListsKeepTheEarlierDateAndForgetAfter60Days) {
    const UUID a = UUID::random(), b = UUID::random(), c = UUID::random(), d = UUID::random(), e = UUID::random();
    // Of two dates for one id the earlier wins: a gets 20 hours ago from the other list, and d
    // keeps 5 hours ahead over 9. b is exactly at the limit and stays, c is one second past it and
    // goes, and e is new and gets now.
    PhonePins::HandledList current{{a, now - 10h}, {b, now - PhonePins::remembered}, {c, now - PhonePins::remembered - 1s}, {d, now + 5h}};
    auto list = PhonePins::handledList(current, {a, e}, {{a, now - 20h}, {d, now + 9h}}, now);
    EXPECT_EQ(list, (PhonePins::HandledList{{a, now - 20h}, {b, now - PhonePins::remembered}, {d, now + 5h}, {e, now}}));
    EXPECT_EQ(PhonePins::handledList({}, {a, b, c}, {}, now).size(), 3u);

    SyncManifest manifest;
    EXPECT_TRUE(manifest.phonePinsHandled().empty());
    // The manifest keeps the ids as text. A lower-case key is read as the same id, and a key that
    // is no id is dropped.
    manifest.phonePins = std::map<std::string, Date>{{a.lowercaseString(), now}, {"not-an-id", now}, {b.string(), now - 1h}};
    EXPECT_EQ(manifest.phonePinsHandled(), (PhonePins::HandledList{{a, now}, {b, now - 1h}}));
}

TEST(PhonePinsHandled, PendingRequestsLaidOverTheSyncedDocument) {
    Desk desk;
    PhonePins file;
    EXPECT_EQ(file.applied(desk.d, {}, now), desk.d);

    const Request p = pin("https://a.example/", desk.space);
    const Request gone = Request::unpin(UUID::random(), UUID::random(), now - 1h);
    const Request old = pin("https://old.example/", desk.space, std::nullopt, now - PhonePins::lifetime - 1s);
    const Request nowhere = pin("https://b.example/", UUID::random());
    const Request handled = pin("https://c.example/", desk.space);
    file.requests = {p, gone, old, nowhere, handled};
    // With no document given, handled and expired requests drop out. Those for an unknown tab or
    // space stay pending, because there is nothing to check them against.
    EXPECT_EQ(file.pending(std::nullopt, {handled.id}, now), (std::vector<Request>{p, gone, nowhere}));

    // Three requests are pending but one item is added, since the other two find no tab and no
    // space to act on.
    SidebarDocument shown = file.applied(desk.d, {handled.id}, now);
    EXPECT_EQ(shown.items.size(), desk.d.items.size() + 1);
    EXPECT_EQ(shown.items.back().id, p.id);
    // Once the synced document holds the pin, it is no longer pending; the unpin stays.
    EXPECT_EQ(file.pending(shown, {handled.id}, now), (std::vector<Request>{gone, nowhere}));

    PhonePins undo{1, {p, Request::unpin(UUID::random(), p.id, now)}};
    EXPECT_EQ(undo.applied(desk.d, {}, now), desk.d);
}
