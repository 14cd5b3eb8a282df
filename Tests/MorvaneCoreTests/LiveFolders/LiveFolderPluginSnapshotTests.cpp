/*
 * Exercises reading plugin items and snapshots from JSON, validating them and writing them back.
 * Reading and validating are separate stages: a shape that cannot be read throws
 * JsonDecodingError, while validate() returns an error value that problem() turns into text. The
 * fields of an entry are mostly strict, but its details are lenient, so a malformed decoration is
 * dropped without costing the entry. Several tests end in a round trip, because a value that was
 * read has to come back equal after being written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/LiveFolders/LiveFolderPluginSnapshot.h"

using namespace morvane;

namespace {

using Item = LiveFolderPluginItem;
using Details = LiveFolderPluginItem::Details;

Item decodeItem(const std::string& text) { return Json::parse(text).get<Item>(); }

// An empty string stands for a snapshot that passed, so one EXPECT_EQ covers both outcomes and
// prints the message when it fails.
std::string problem(const LiveFolderPluginSnapshot& s) {
    auto checked = s.validate();
    return checked ? "" : checked.error().errorDescription();
}

// Distinct numbers give distinct ids and addresses, which the duplicate checks rely on. The fields
// are id, address and title in that order.
Item entry(int n) { return Item{"pr-" + std::to_string(n), "https://example.com/pr/" + std::to_string(n), "PR " + std::to_string(n)}; }

}  // namespace

TEST(LiveFolderPluginItem, TheEntryIsStrictAndItsDecorationsLenient) {
    auto bare = decodeItem(R"({"id":"1","url":"https://example.com/1","title":"One"})");
    EXPECT_EQ(bare, (Item{"1", "https://example.com/1", "One"}));
    EXPECT_TRUE(bare.validate().has_value());

    // A subtitle of the wrong type or an unreadable createdAt is as fatal as a missing id,
    // although both may be left out, as the bare item above shows.
    for (const char* broken : {R"({"id":1,"url":"https://e.com","title":"t"})", R"({"url":"https://e.com","title":"t"})",
                               R"({"id":"1","url":"https://e.com","title":"t","subtitle":3})",
                               R"({"id":"1","url":"https://e.com","title":"t","createdAt":"yesterday"})"})
        EXPECT_THROW(decodeItem(broken), JsonDecodingError) << broken;

    // Text that is no date costs only the field in updatedAt, where in createdAt it rejects the
    // item. The number 7 is not turned into a revision string either.
    auto lenient = decodeItem(R"({"id":"1","url":"https://e.com","title":"t","revision":7,"updatedAt":"soon","details":"x",
                                  "createdAt":10.5,"group":"Mine"})");
    EXPECT_EQ(lenient.revision, std::nullopt);
    EXPECT_EQ(lenient.updatedAt, std::nullopt);
    EXPECT_EQ(lenient.details, std::nullopt);
    EXPECT_EQ(lenient.createdAt, dateFromReferenceSeconds(10));  // the document keeps whole seconds
    EXPECT_EQ(lenient.group, "Mine");

    // A fraction, as a number or in the text, reads as what writing it back keeps.
    for (const char* created : {"10.5", "-0.25", R"("2001-01-01T00:00:10.750Z")", R"("2001-01-01T02:00:10.5+02:00")"}) {
        // The fraction has to go on the first read. If 10.5 survived until writing, the second
        // read would give 10 and the two items would differ.
        const auto first = decodeItem(std::string(R"({"id":"1","url":"https://e.com","title":"t","createdAt":)") + created + "}");
        const auto again = Json(first).get<Item>();
        EXPECT_EQ(again, first) << created;
        EXPECT_EQ(Json(again).dump(), Json(first).dump()) << created;
    }
}

TEST(LiveFolderPluginItem, DetailsDropWhatTheyCannotRead) {
    auto details = [](const char* text) { return Json::parse(text).get<Details>(); };
    EXPECT_EQ(details("{}"), Details{});
    // Zero is the lowest count that is kept, and it stays distinct from a missing one.
    EXPECT_EQ(details(R"({"commentCount":-1})").commentCount, std::nullopt);
    EXPECT_EQ(details(R"({"commentCount":0})").commentCount, 0);
    EXPECT_EQ(details(R"({"commentCount":"4","draft":"yes"})"), Details{});
    // Labels are filtered one at a time: the blank name, the missing name and the bare number go,
    // and "bug" stays.
    EXPECT_EQ(details(R"({"labels":[{"name":"bug","color":"#f00"},{"name":"   "},{"color":"red"},5]})").labels,
              (std::vector<Details::Label>{{"bug", "#f00"}}));
    EXPECT_EQ(details(R"({"labels":[]})").labels, std::vector<Details::Label>{});
    // An array whose elements all fail leaves an empty list, whereas a value that is no array
    // leaves no list at all.
    EXPECT_EQ(details(R"({"labels":[5]})").labels, std::vector<Details::Label>{});
    EXPECT_EQ(details(R"({"labels":"bug"})").labels, std::nullopt);
    // Blankness is judged without the surrounding spaces, but the stored name keeps them.
    EXPECT_EQ(details(R"({"labels":[{"name":" wip "}]})").labels->front().name, " wip ");
    EXPECT_EQ(details(R"({"tasks":{"done":2,"total":2}})").tasks, (Details::Tasks{2, 2}));
    EXPECT_EQ(details(R"({"tasks":{"done":0,"total":0}})").tasks, (Details::Tasks{0, 0}));
    // Task counts stand or fall together: both numbers must be present, with done from 0 up to
    // total. The pairs 2 of 2 and 0 of 0 above are the edges that still pass.
    for (const char* bad : {R"({"tasks":{"done":3,"total":2}})", R"({"tasks":{"done":-1,"total":2}})", R"({"tasks":{"done":1}})"})
        EXPECT_EQ(details(bad).tasks, std::nullopt) << bad;

    // Read on its own, Tasks throws; it is Details that swallows the error. Without ADD_FAILURE a
    // read that succeeded would skip the catch and pass unnoticed.
    try {
        (void)Json::parse(R"({"done":3,"total":2})").get<Details::Tasks>();
        ADD_FAILURE() << "read counts out of order";
    } catch (const JsonDecodingError& e) {
        EXPECT_STREQ(e.what(), "Invalid task counts");
    }
    try {
        (void)Json::parse(R"({"name":" \n"})").get<Details::Label>();
        ADD_FAILURE() << "read a blank label";
    } catch (const JsonDecodingError& e) {
        EXPECT_STREQ(e.what(), "Empty label");
    }
}

TEST(LiveFolderPluginItem, ValidatesItsAddressAndNames) {
    struct Case {
        std::string id, title, url;
        bool passes;
    };
    // The scheme is compared without regard to case, and a host is required while a user and
    // password are refused. An id of one space passes, so the rule is that it is not empty, not
    // that it is not blank.
    for (const auto& c : std::vector<Case>{
             {"1", "t", "HTTPS://example.com/a", true},
             {"1", "t", "https://example.com:8443/a?b=c#d", true},
             {" ", "t", "https://example.com", true},
             {"1", "t", "ftp://example.com", false},
             {"1", "t", "mailto:a@example.com", false},
             {"1", "t", "example.com/a", false},
             {"1", "t", "https:///a", false},
             {"1", "t", "https://u:p@example.com", false},
             {"", "t", "https://example.com", false},
             {"1", "", "https://example.com", false},
         }) {
        // Item takes the address before the title, the reverse of Case, so swapping these
        // arguments would still compile.
        auto checked = Item{c.id, c.url, c.title}.validate();
        EXPECT_EQ(checked.has_value(), c.passes) << c.url;
        if (!checked) EXPECT_EQ(checked.error().errorDescription(), "Invalid folder item");
    }
}

TEST(LiveFolderPluginItem, WritesWhatCodeBuiltAndReadingDropsTheBadParts) {
    Item item = entry(1);
    // Details built in code pass through none of the reading checks, so a negative count, a blank
    // label and 5 of 2 tasks can all be held here.
    item.details = Details{std::nullopt, -3, std::vector<Details::Label>{{"  ", std::nullopt}}, Details::Tasks{5, 2}};
    Json j = item;
    // Writing copies the values as they are; the filtering happens when the text is read again
    // below.
    EXPECT_EQ(j["details"]["commentCount"], -3);
    EXPECT_EQ(j["details"]["labels"][0]["name"], "  ");
    EXPECT_FALSE(j["details"]["labels"][0].contains("color"));
    auto again = j.get<Item>();
    // The list that lost its only label is still a list, while the bad count and tasks become
    // nullopt.
    EXPECT_EQ(again.details, (Details{std::nullopt, std::nullopt, std::vector<Details::Label>{}, std::nullopt}));

    Item plain = entry(2);
    // Empty details must be written as {} and not left out, or the item would read back without
    // details and no longer be equal.
    plain.details = Details{};
    EXPECT_EQ(Json(plain)["details"], Json::object());
    EXPECT_EQ(Json(plain).get<Item>(), plain);
}

TEST(LiveFolderPluginSnapshot, DecodingIsStrict) {
    auto empty = Json::parse(R"({"items":[],"actions":[],"preservedGroups":[]})").get<LiveFolderPluginSnapshot>();
    EXPECT_EQ(empty, LiveFolderPluginSnapshot{});
    EXPECT_EQ(problem(empty), "");
    EXPECT_EQ(Json(empty), Json::parse(R"({"items":[],"actions":[],"preservedGroups":[]})"));

    // The three arrays are required even when empty. One bad item, action, group or state value
    // fails the whole snapshot.
    for (const char* broken : {R"({"items":[],"actions":[]})", R"({"actions":[],"preservedGroups":[]})",
                               R"({"items":[],"preservedGroups":[]})", R"({"items":[],"actions":[],"preservedGroups":[],"state":{"a":1}})",
                               R"({"items":[],"actions":[],"preservedGroups":[1]})",
                               R"({"items":[{"id":1,"url":"https://e.com","title":"t"}],"actions":[],"preservedGroups":[]})",
                               R"({"items":[],"actions":[{"title":"t"}],"preservedGroups":[]})",
                               R"({"items":[],"actions":[],"preservedGroups":[],"warning":false})"})
        EXPECT_THROW((void)Json::parse(broken).get<LiveFolderPluginSnapshot>(), JsonDecodingError) << broken;

    // The leniency inside an item still holds here: details of "x" are dropped and the snapshot is
    // read.
    auto kept = Json::parse(R"({"items":[{"id":"1","url":"https://e.com","title":"t","details":"x"}],"actions":[],
                                "preservedGroups":["Mine"],"state":{},"folderTitle":"Reviews"})")
                    .get<LiveFolderPluginSnapshot>();
    EXPECT_EQ(kept.items.at(0).details, std::nullopt);
    EXPECT_EQ(kept.state, (std::map<std::string, std::string>{}));
    EXPECT_EQ(Json(kept).get<LiveFolderPluginSnapshot>(), kept);
}

TEST(LiveFolderPluginSnapshot, ValidatesCountsThenDuplicatesThenEntries) {
    const std::string duplicates = "Invalid or duplicate folder items", invalid = "Invalid folder item";
    LiveFolderPluginSnapshot s;
    for (int i = 0; i < 10'000; ++i) s.items.push_back(entry(i));
    EXPECT_EQ(problem(s), "");
    // This entry is unique, so the message comes from the count alone: 10,000 items pass and
    // 10,001 do not. Too many and duplicated share one text.
    s.items.push_back(entry(10'000));
    EXPECT_EQ(problem(s), duplicates);

    LiveFolderPluginSnapshot a;
    // One hundred identical actions pass, so repeats are allowed among actions and only the 101st
    // is refused.
    a.actions.assign(100, {"Sign in", "https://example.com/login"});
    EXPECT_EQ(problem(a), "");
    a.actions.push_back({"Sign in", "https://example.com/login"});
    EXPECT_EQ(problem(a), duplicates);

    auto twoOf = [](Item first, Item second) {
        LiveFolderPluginSnapshot out;
        out.items = {std::move(first), std::move(second)};
        return out;
    };
    // This item has two faults, a repeated id and address and an empty title. Getting the
    // duplicate message proves that check runs before the entries are validated.
    Item untitled = entry(1);
    untitled.title = "";
    EXPECT_EQ(problem(twoOf(entry(1), untitled)), duplicates);
    // A repeated address is enough, even when the ids differ.
    Item sameAddress = entry(2);
    sameAddress.url = entry(1).url;
    EXPECT_EQ(problem(twoOf(entry(1), sameAddress)), duplicates);
    // A trailing slash makes a different address, so the comparison does not smooth that over.
    Item slashed = entry(2);
    slashed.url = entry(1).url + "/";
    EXPECT_EQ(problem(twoOf(entry(1), slashed)), "");
    // With the id and address now unique, only the empty title is left and the message changes.
    untitled.id = "other";
    untitled.url = "https://example.com/other";
    EXPECT_EQ(problem(twoOf(entry(1), untitled)), invalid);

    for (auto action : {LiveFolderPluginSnapshot::Action{"", "https://example.com"}, LiveFolderPluginSnapshot::Action{"Get", "ftp://example.com"}}) {
        LiveFolderPluginSnapshot withAction;
        withAction.actions = {action};
        EXPECT_EQ(problem(withAction), invalid) << action.url;
    }
    // The order of the items is part of a snapshot's equality.
    EXPECT_NE(twoOf(entry(1), entry(2)), twoOf(entry(2), entry(1)));
}
