/*
 * Feeds JSON text to the sidebar tool and compares the error wording, the parsed request and the
 * step title that come back. Validation and step titles are reached through BrowserTools under the
 * tool name "sidebar", while requests are parsed by SidebarTool directly, so the first test also
 * holds those two routes to the same verdict. The tests share no state, and the table-driven
 * checks print the input of the row that failed.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/SidebarTool.h"

namespace morvane {
namespace {

using Request = MobileAgentSidebar::Request;
using Destination = MobileAgentSidebar::Destination;

// The parse result is dereferenced unchecked, so callers must pass well-formed JSON.
JSONValue in(const std::string& text) { return *JSONValue::parse(text); }

TEST(SidebarTool, ChecksEachActionsInputs) {
    // Compared word for word, so adding or renaming an action means changing this string too.
    // Action names are case-sensitive: "List" gets the same answer as no action at all.
    const std::string all = "sidebar requires action: list, create_folder, rename_folder, move, pin, unpin, favorite, "
                            "unfavorite, archive, group, split, unsplit, switch_space, create_space, move_to_space.";
    struct Case { std::string input; std::optional<std::string> error; };
    // White space alone counts as a missing name. Ids that are not strings are ignored, so [1,2]
    // leaves nothing and fails while ["t1",2] still has one id and passes. One group without ids
    // is enough to refuse the whole group action.
    for (const auto& c : std::vector<Case>{
             {"{}", all},
             {R"({"action":"List"})", all},
             {R"({"action":"list"})", std::nullopt},
             {R"({"action":"create_space","name":" \t"})", "sidebar create_space requires name."},
             {R"({"action":"rename_folder","folder":"g1"})", "sidebar rename_folder requires folder and name."},
             {R"({"action":"move","ids":["t1"]})", "sidebar move requires ids and to."},
             {R"({"action":"pin","ids":[1,2]})", "sidebar pin requires ids."},
             {R"({"action":"pin","ids":["t1",2]})", std::nullopt},
             {R"({"action":"group","groups":[{"name":"A","ids":["t1"]},{"name":"B"}]})",
              "sidebar group requires groups, each with a name and ids."},
             {R"({"action":"split","ids":["t1","t2","t3"]})", "sidebar split requires ids with exactly two tabs."},
             {R"({"action":"switch_space"})", "sidebar switch_space requires space."},
             {R"({"action":"move_to_space","ids":["t1"]})", "sidebar move_to_space requires ids and space."},
         }) {
        EXPECT_EQ(BrowserTools::validate("sidebar", in(c.input)), c.error) << c.input;
        // The parser must refuse the same inputs as the validator, so that whatever passes
        // validation can also be turned into a request.
        EXPECT_EQ(SidebarTool::request(in(c.input)).has_value(), !c.error) << c.input;
    }
}

TEST(SidebarTool, RequestsCarryWhatTheModelWrote) {
    // The 5 is dropped from ids, "Favourites " matches the favorites section despite its spelling,
    // capital and trailing space, and index 1.9 is cut to 1, not rounded to 2.
    const auto moved = SidebarTool::request(in(R"({"action":"move","ids":["t1",5],"to":"Favourites ","index":1.9})"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, Request::Kind::move);
    EXPECT_EQ(moved->ids, std::vector<std::string>{"t1"});
    EXPECT_EQ(moved->to, (Destination{Destination::Kind::favorites, {}}));
    EXPECT_EQ(moved->index, 1);
    // A quoted index, or one too large for an integer, leaves index empty, but the request itself
    // must still parse.
    for (const char* index : {"\"2\"", "1e300"})
        EXPECT_EQ(SidebarTool::request(in(std::string(R"({"action":"move","ids":["t1"],"to":" g1 ","index":)") + index + "}"))->index,
                  std::nullopt) << index;
    // A destination that matches no section name is taken as a folder id.
    EXPECT_EQ(SidebarTool::request(in(R"({"action":"move","ids":["t1"],"to":" g1 "})"))->to,
              (Destination{Destination::Kind::folder, "g1"}));
    // Lower-cased, then trimmed of white space only: a line break keeps a section name a folder.
    for (const auto& [to, destination] : std::vector<std::pair<std::string, Destination>>{
             {R"("pinned\n")", {Destination::Kind::folder, "pinned\n"}},
             {R"(" My Tabs\n ")", {Destination::Kind::folder, "My Tabs\n"}},
             {R"("\tTODAY ")", {Destination::Kind::today, {}}},
         }) {
        // Lower-casing serves the section match only. " My Tabs\n " loses its outer spaces but
        // keeps its capitals and line break, while "\tTODAY " matches today.
        EXPECT_EQ(SidebarTool::request(in(R"({"action":"move","ids":["t1"],"to":)" + to + "}"))->to, destination) << to;
    }
    EXPECT_EQ(SidebarTool::request(in(R"({"action":"split","ids":["t1","t2"]})"))->ids,
              (std::vector<std::string>{"t1", "t2"}));
    const auto grouped = SidebarTool::request(in(R"({"action":"group","groups":[{"name":"Trip","ids":["t1","t2"]}]})"));
    EXPECT_EQ(grouped->groups, (std::vector<MobileAgentSidebar::Group>{{"Trip", {"t1", "t2"}}}));
    // Unlike a destination, a folder name is carried untouched, leading space included. A missing
    // parent stays nullopt and does not become an empty string.
    const auto made = SidebarTool::request(in(R"({"action":"create_folder","name":" Work","ids":["t9"]})"));
    EXPECT_EQ(made->name, " Work");
    EXPECT_EQ(made->parent, std::nullopt);
    EXPECT_EQ(made->ids, std::vector<std::string>{"t9"});
}

TEST(SidebarTool, StepTitles) {
    // Leaves t2 unknown, which is what brings out the generic "a tab" wording in the cases below.
    const BrowserTools::RefName names = [](const std::string& id) -> std::optional<std::string> {
        if (id == "g1") return "Work";
        if (id == "t1") return "Inbox";
        return std::nullopt;
    };
    using P = StepTitle::Phase;
    struct Case { std::string input; P phase; std::string text, icon; };
    // One id is shown by its name and several as a count, so moving g1 and t2 reads "2 items".
    // Titles must also cope with incomplete input: move_to_space without a space is refused by
    // validation, yet here it still reads "another space".
    for (const auto& c : std::vector<Case>{
             {R"({"action":"list"})", P::running, "Reading the sidebar", "sidebar.left"},
             {R"({"action":"move","ids":["g1"],"to":"Favourites "})", P::running, "Moving Work to a folder",
              "arrow.up.arrow.down"},
             {R"({"action":"move","ids":["g1","t2"],"to":"today"})", P::done, "Moved 2 items to Today", "arrow.up.arrow.down"},
             {R"({"action":"move","ids":["t2"],"to":"g1"})", P::failed, "Couldn't move a tab to \u201cWork\u201d",
              "arrow.up.arrow.down"},
             {R"({"action":"create_folder","name":"Trip","ids":["t1","t2"]})", P::done, "Made folder \u201cTrip\u201d with 2 tabs",
              "folder.badge.plus"},
             {R"({"action":"group","groups":[{"name":"A","ids":["t1"]}]})", P::done, "Grouped 1 tab into 1 folder", "folder"},
             {R"({"action":"split","ids":["t1","t2"]})", P::running, "Splitting Inbox and a tab", "rectangle.split.2x1"},
             {R"({"action":"favorite","ids":["t1"]})", P::done, "Added Inbox to Favorites", "star"},
             {R"({"action":"move_to_space","ids":["t1","t2"]})", P::running, "Moving 2 tabs to another space",
              "arrow.right.square"},
         }) {
        const StepTitle title = BrowserTools::stepTitle("sidebar", in(c.input), c.phase, names);
        EXPECT_EQ(title.text, c.text) << c.input;
        // The phase alters the words only: the running, done and failed move cases share one icon.
        EXPECT_EQ(title.icon, c.icon) << c.input;
    }
}

}  // namespace
}  // namespace morvane
