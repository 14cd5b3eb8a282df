#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Windows/MobileWindows.h"

using namespace morvane;
using namespace morvane::MobileWindows;

namespace {
Window space(std::string id, std::string title, int tabs, bool current = false, std::optional<std::string> little = std::nullopt) {
    return {std::move(id), Window::Space{std::move(title)}, tabs, std::move(little), current};
}
Window privateWindow(std::string id, int tabs, bool current = false, std::optional<std::string> little = std::nullopt) {
    return {std::move(id), Window::Private{}, tabs, std::move(little), current};
}
}  // namespace

TEST(MobileWindows, RowsListWindowsThenLittleWindows) {
    auto rows = MobileWindows::rows({space("a", "Work", 1, true, ""), privateWindow("p", 0, false, "Notes"), space("b", "", 3)});
    EXPECT_EQ(rows, (std::vector<Row>{
                        {"Work \u00B7 1 tab", Row::Icon::window, true, "a"},
                        {"Private \u00B7 0 tabs", Row::Icon::privateWindow, false, "p"},
                        {"Space \u00B7 3 tabs", Row::Icon::window, false, "b"},
                        {"Little Window \u00B7 Untitled", Row::Icon::littleWindow, false, "a"},
                        {"Little Window \u00B7 Notes", Row::Icon::littleWindow, false, "p"},
                    }));
    EXPECT_TRUE(MobileWindows::rows({}).empty());
    EXPECT_EQ(tabCount(-2), "-2 tabs");
    EXPECT_EQ(enumFromRaw<Row::Icon>("littleWindow"), Row::Icon::littleWindow);
    EXPECT_FALSE(enumFromRaw<Row::Icon>("tab"));
    for (auto word : PlatformWords::foreignWords) EXPECT_EQ(heading().find(word), std::string::npos) << word;
}

TEST(MobileWindows, CommandsAndMerge) {
    using Commands = std::vector<Command>;
    using Ids = std::vector<std::string>;
    EXPECT_EQ(commands({}), (Commands{Command::newWindow, Command::newPrivateWindow}));
    EXPECT_TRUE(closedByMerge({}).empty());
    EXPECT_EQ(commands({space("a", "A", 1, true), privateWindow("p", 1), privateWindow("q", 1)}),
              (Commands{Command::newWindow, Command::newPrivateWindow}));
    const std::vector<Window> two{space("a", "A", 1, true), privateWindow("p", 1), space("b", "B", 1)};
    EXPECT_EQ(commands(two), (Commands{Command::newWindow, Command::newPrivateWindow, Command::mergeAll}));
    EXPECT_EQ(closedByMerge(two), Ids{"b"});
    EXPECT_EQ(closedByMerge({space("a", "A", 1), privateWindow("p", 1, true), space("b", "B", 1)}), (Ids{"a", "b"}));
    EXPECT_EQ(title(Command::mergeAll), "Merge all windows");
    EXPECT_EQ(shortcut(Command::newWindow), (MobileShortcuts::Chord{"n", MobileShortcuts::Modifiers::command}));
    EXPECT_EQ(shortcut(Command::mergeAll), std::nullopt);
    EXPECT_EQ(enumFromRaw<Command>("newPrivateWindow"), Command::newPrivateWindow);
}

TEST(MobileWindows, NewWindowSpacePrivateDocumentAndPolicy) {
    const UUID a = UUID::random(), b = UUID::random(), current = UUID::random();
    EXPECT_EQ(spaceForNewWindow({a, b}, {}, current), a);
    EXPECT_EQ(spaceForNewWindow({a, b}, {a}, current), b);
    EXPECT_EQ(spaceForNewWindow({a, b}, {b, a}, current), current);
    EXPECT_EQ(spaceForNewWindow({}, {}, current), current);

    const UUID id = UUID::random();
    const Date at = dateFromReferenceSeconds(1000);
    auto document = privateDocument(id, at);
    ASSERT_EQ(document.spaces.size(), 1u);
    const auto& space = document.spaces[0];
    EXPECT_EQ(space.id, id);
    EXPECT_EQ(space.title(), "Private");
    EXPECT_EQ(space.emoji, "");
    EXPECT_EQ(space.createdAt, at);
    EXPECT_EQ(document.spaceOrder, std::vector<UUID>{id});
    ASSERT_EQ(document.items.size(), 3u);
    EXPECT_EQ(document.items[0].id, space.favoritesContainerID);
    EXPECT_EQ(*document.items[1].container(), ContainerKind::pinned(id));
    EXPECT_EQ(document.items[2].id, space.todayContainerID);
    EXPECT_FALSE(document.favoritesContainerID);
    EXPECT_NE(privateDocument(id, at).items[0].id, document.items[0].id);
    EXPECT_TRUE(SidebarDocument::decode(document.encode()));

    EXPECT_EQ(policy(true), (PrivatePolicy{false, false, false, false}));
    EXPECT_EQ(policy(false), (PrivatePolicy{true, true, true, true}));
}
