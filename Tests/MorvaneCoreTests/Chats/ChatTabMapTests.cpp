/*
 * Checks the map that links tabs to their chats and panel states, and its file tabs.json. Both
 * parts are stored as flat arrays in which each key is followed by its value. Decoding accepts
 * nothing but that form; loading turns a refusal into an empty map and moves the file aside, so
 * the next save can't overwrite its content.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "MorvaneCore/Chats/MacChatTabMap.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {
const UUID tabA = *UUID::fromString("AAAAAAAA-0000-4000-8000-000000000000");
const UUID tabB = *UUID::fromString("BBBBBBBB-0000-4000-8000-000000000000");
const UUID chat1 = *UUID::fromString("11111111-0000-4000-8000-000000000000");
}  // namespace

TEST(ChatTabMap, AlternatesKeysAndValuesInArrays) {
    // Tab B is given first but written second, because the maps are ordered by key and the text
    // therefore doesn't depend on insertion order.
    MacChatTabMap map{{{tabB, chat1}, {tabA, chat1}}, {}};
    EXPECT_EQ(map.encoded(), R"({"panels":[],"sessions":["AAAAAAAA-0000-4000-8000-000000000000","11111111-0000-4000-8000-000000000000",)"
                             R"("BBBBBBBB-0000-4000-8000-000000000000","11111111-0000-4000-8000-000000000000"]})");
    EXPECT_EQ(MacChatTabMap::decode(map.encoded()), map);
    // Lower-case IDs are read and unknown keys ignored.
    auto read = MacChatTabMap::decode(R"({"sessions":["aaaaaaaa-0000-4000-8000-000000000000","11111111-0000-4000-8000-000000000000"],)"
                                      R"("panels":["BBBBBBBB-0000-4000-8000-000000000000",true],"other":{}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sessions, (std::map<UUID, UUID>{{tabA, chat1}}));
    EXPECT_EQ(read->panels, (std::map<UUID, bool>{{tabB, true}}));
    // Both keys must be present and hold arrays. An array with a key but no value is refused, and
    // one bad key or value rejects the whole map instead of just its pair.
    for (const char* rejected : {
             R"({"sessions":{"AAAAAAAA-0000-4000-8000-000000000000":"11111111-0000-4000-8000-000000000000"},"panels":[]})",
             R"({"sessions":[]})",
             R"({"sessions":[],"panels":null})",
             R"({"sessions":["AAAAAAAA-0000-4000-8000-000000000000"],"panels":[]})",
             R"({"sessions":["AAAAAAAA-0000-4000-8000-000000000000",1],"panels":[]})",
             R"({"sessions":["tab","11111111-0000-4000-8000-000000000000"],"panels":[]})",
             R"({"sessions":[],"panels":["AAAAAAAA-0000-4000-8000-000000000000","yes"]})",
             R"([])", "",
         })
        EXPECT_FALSE(MacChatTabMap::decode(rejected)) << rejected;
}

TEST(ChatTabMap, AFileOfAnotherFormIsSetAsideNotLost) {
    const test::ScratchFolder folderScratch("tabmap");
    const fs::path& folder = folderScratch.folder;
    // A missing file is an ordinary start and gives an empty map.
    EXPECT_EQ(MacChatTabMap::load(folder), MacChatTabMap{});
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load opens the file. The content is valid JSON, but "sessions" is an object where an array
    // is needed.
    std::ofstream(folder / "tabs.json") << R"({"sessions":{},"panels":[]})";
    EXPECT_EQ(MacChatTabMap::load(folder), MacChatTabMap{});
    EXPECT_FALSE(fs::exists(folder / "tabs.json"));
    // The old bytes must be unchanged under the new name.
    EXPECT_EQ(readFile(folder / "tabs.json.unreadable").value_or(""), R"({"sessions":{},"panels":[]})");
    MacChatTabMap map{{{tabA, chat1}}, {}};
    // With the old file moved away, saving and loading work normally again.
    ASSERT_TRUE(map.save(folder));
    EXPECT_EQ(MacChatTabMap::load(folder), map);
}
