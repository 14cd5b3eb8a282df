/*
 * Checks the store of unsent drafts, one for each chat id: which drafts are kept, how a file
 * inside them is changed, and when a draft holds the panel on its chat. Each test builds its own
 * store, and the file type is a small stand-alone struct that the store finds by id.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MobileComposerDrafts.h"

using namespace morvane;

namespace {
struct File {
    int id = 0;
    std::string name;
    bool operator==(const File&) const = default;
};
using Drafts = MobileComposerDrafts<File>;
using Draft = Drafts::Draft;
const UUID a = *UUID::fromString("00000000-0000-4000-8000-00000000000A");
const UUID b = *UUID::fromString("00000000-0000-4000-8000-00000000000B");
}  // namespace

TEST(ComposerDrafts, EmptyDraftsAreNeverStored) {
    struct Case { Draft draft; bool stored; };
    // A draft counts as empty only with no text, no id and no files; a lone space or line break is
    // kept. Setting an empty one removes the earlier entry, yet reading it back still gives an
    // equal, empty draft.
    for (const auto& c : std::vector<Case>{
             {{"", std::nullopt, {}}, false},
             {{" ", std::nullopt, {}}, true},
             {{"\n", std::nullopt, {}}, true},
             {{"", a, {}}, true},
             {{"", std::nullopt, {{1, "x"}}}, true},
         }) {
        Drafts drafts;
        drafts.set(a, {"earlier", std::nullopt, {}});
        drafts.set(a, c.draft);
        EXPECT_EQ(drafts.byChat().contains(a), c.stored) << c.draft.text;
        EXPECT_EQ(drafts[a], c.draft);
    }
    Drafts drafts;
    // Reading a chat without a draft must not create an entry, which the next check proves.
    EXPECT_TRUE(drafts[b].isEmpty());
    EXPECT_TRUE(drafts.byChat().empty());
    drafts.modify(b, [](Draft& d) { d.text = "hi"; });
    EXPECT_EQ(drafts[b].text, "hi");
    drafts.modify(b, [](Draft& d) { d.text.clear(); });
    EXPECT_TRUE(drafts.byChat().empty());
    drafts.set(a, {"x", std::nullopt, {}});
    drafts.sent(a);
    drafts.deleted(b);
    EXPECT_TRUE(drafts.byChat().empty());
}

TEST(ComposerDrafts, FilesAreChangedOnceAndFoundByID) {
    Drafts drafts;
    drafts.set(a, {"", std::nullopt, {{1, "one"}, {2, "two"}, {2, "again"}}});
    drafts.set(b, {"", std::nullopt, {{3, "three"}}});
    auto before = drafts;
    int calls = 0;
    drafts.updateFile(9, [&](File&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(drafts, before);
    // Two files share id 2, and only the first is changed.
    drafts.updateFile(2, [&](File& f) { ++calls; f.name = "renamed"; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(drafts[a].files, (std::vector<File>{{1, "one"}, {2, "renamed"}, {2, "again"}}));
    EXPECT_EQ(drafts.chat(3), b);
    EXPECT_EQ(drafts.chat(9), std::nullopt);
}

TEST(ComposerDrafts, AnUnsentDraftHoldsThePanelOnATabWithoutAChat) {
    Drafts drafts;
    drafts.set(a, {"typing", std::nullopt, {}});
    // A tab with its own chat always wins. Without one, the panel stays only if the chat it shows
    // has a draft.
    EXPECT_FALSE(drafts.keepsChat(b, a));
    EXPECT_TRUE(drafts.keepsChat(std::nullopt, a));
    EXPECT_FALSE(drafts.keepsChat(std::nullopt, b));
}
