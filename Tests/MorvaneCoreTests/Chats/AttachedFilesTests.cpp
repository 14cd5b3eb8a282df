/*
 * Checks the index of files attached to a chat: the disk name of each stored copy, the list of
 * entries, and its JSON form. An attachment passes from add to an entry whose relative path
 * combines its ID and disk name, and comes back out through attachments with a full path below the
 * chat's folder. The ID is the identity throughout: adding, forgetting and merging compare IDs, so
 * equal names may coexist. Decoding forgives gaps at the top of the JSON but not malformed
 * entries.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MobileAttachedFiles.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

using namespace morvane;
using namespace std::chrono;
using namespace std::string_literals;

namespace {
// Puts n as eight hex digits at the front of a fixed tail, so id(2) starts with 00000002 and IDs
// sort like their numbers. The text is 36 characters plus the terminator, which is exactly the 37
// of the buffer.
UUID id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
    return *UUID::fromString(text);
}
// The size follows the number, 10 * n, so attachment 2 has 20 bytes; the JSON test relies on that.
// The format is unknown on purpose, which lets the listing test show that a format is worked out
// later.
MobileAttachment attachment(int n, std::string name) { return {id(n), std::move(name), 10 * n, {"public.data"}, AttachmentFormat::unknown, {}, {}}; }
const Date t0 = sys_days{2026y / 3 / 1} + 9h + 26min;
}  // namespace

// Whatever the name, the stored copy's name is one component inside its entry's folder.
TEST(AttachedFilesDiskName, HostileNamesStayOneSafeComponent) {
    const std::string longBase(200, 'b');
    struct Case { std::string name, expected; };
    // The expected names fix the order of the steps: leading dots go first, then outer white
    // space, and a remaining "." or ".." becomes "file". So " ..." only loses its space and stays
    // "...", while ". ." loses its first dot, is trimmed to "." and ends as "file". Separators and
    // control characters turn into one dash per visible character, which is why \r\n gives a
    // single dash. The limit is 120 characters: ".pdf" is kept by cutting the base to 116, but a
    // 17-letter ending doesn't count as an extension and is cut off with the rest.
    for (const auto& c : std::vector<Case>{
             {"a/b\\c:d.txt", "a-b-c-d.txt"},
             {"..report.pdf", "report.pdf"},
             {"....", "file"},
             {"   \t ", "file"},
             {"", "file"},
             {" ..", "file"},
             {" .", "file"},
             {"\t..\t", "file"},
             {". .", "file"},
             {" ...", "..."},
             {" .x", ".x"},
             {"../../etc/passwd", "-..-etc-passwd"},
             {"/", "-"},
             {"..\\..\\win.ini", "-..-win.ini"},
             {"line\r\nbreak\u2028end", "line-break-end"},
             {"nul\0cut.txt"s, "nul-cut.txt"},
             {"x/\u0301y", "x-\u0301y"},
             {"  spaced  ", "spaced"},
             {longBase + ".pdf", std::string(116, 'b') + ".pdf"},
             {longBase + ".abcdefghijklmnopq", (longBase + ".abcdefghijklmnopq").substr(0, 120)},
             {longBase, longBase.substr(0, 120)},
         }) {
        auto disk = MobileAttachedFiles::diskName(c.name);
        EXPECT_EQ(disk, c.expected) << c.name;
        EXPECT_FALSE(disk.empty() || disk == "." || disk == ".." || disk.find('/') != std::string::npos ||
                     disk.find('\0') != std::string::npos) << c.name;
    }
    // One flag is two code points and eight bytes but a single character, so 130 of them exceed
    // the limit only when counted as characters. The cut keeps 116 flags and the four characters
    // of ".txt".
    std::string flags;
    for (int i = 0; i < 130; ++i) flags += "\U0001F1EB\U0001F1F7";
    auto cut = MobileAttachedFiles::diskName(flags + ".txt");
    EXPECT_EQ(Text::graphemeCount(cut), 120u);
    EXPECT_EQ(cut, Text::graphemePrefix(flags, 116) + ".txt");  // whole characters, never half a sequence
}

TEST(AttachedFilesIndex, AddsForgetsSettlesAndListsByID) {
    MobileAttachedFiles index(id(1), {});
    EXPECT_EQ(index.version, 1);
    // ID 2 comes twice in one call; the first wins and "again.csv" is dropped, so two entries come
    // back.
    auto added = index.add({attachment(2, "a.csv"), attachment(3, "a.csv"), attachment(2, "again.csv")}, id(9), t0);
    ASSERT_EQ(added.size(), 2u);
    // The return value holds only what was new, and ID 3 is already in the index.
    EXPECT_EQ(index.add({attachment(3, "a.csv")}, std::nullopt, t0), std::vector<AttachedFileEntry>{});
    EXPECT_EQ(index.files, added);
    EXPECT_EQ(added[0].turnID, id(9));
    EXPECT_EQ(added[0].relativePath(), "attached/" + id(2).string() + "/a.csv");
    EXPECT_NE(added[0].relativePath(), added[1].relativePath());  // two files of one name never meet

    auto list = index.attachments("/chat");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].fileURL, std::filesystem::path("/chat/attached/" + id(3).string() + "/a.csv"));
    // The attachment went in with format unknown, and csv can only come from what the entry holds,
    // as the entry stores no format.
    EXPECT_EQ(list[1].format, AttachmentFormat::csv);

    EXPECT_FALSE(index.settleAfterLaunch([](const std::string&) { return true; }));
    // The callback says whether a relative path still exists. Entries without a file are dropped,
    // and the result is true only when something was dropped, as the call before this one shows.
    EXPECT_TRUE(index.settleAfterLaunch([&](const std::string& path) { return path == added[1].relativePath(); }));
    EXPECT_EQ(index.files, std::vector<AttachedFileEntry>{added[1]});
    // Forgetting an ID that isn't in the index changes nothing.
    index.forget(id(77));
    index.forget(id(3));
    EXPECT_TRUE(index.files.empty());

    auto held = attachment(2, "held");
    // For ID 2 the attachment from the second list replaces the one from the first, and within the
    // second list the earlier one wins over "later". The result runs 1, 2, 3 although the second
    // list starts with 3.
    EXPECT_EQ(MobileAttachedFiles::merged({attachment(1, "k1"), attachment(2, "k2")}, {attachment(3, "h3"), held, attachment(2, "later")}),
              (std::vector<MobileAttachment>{attachment(1, "k1"), held, attachment(3, "h3")}));
}

TEST(AttachedFilesIndex, ReadsLenientlyAtTheTopAndStrictlyInTheEntries) {
    const std::string session = "\"sessionID\":\"" + id(1).lowercaseString() + "\"";
    // Left without its closing brace so that each case can append members or close it. A repeated
    // key such as "name" or "sentAt" overrides the value given here.
    const std::string entry = "{\"id\":\"" + id(2).string() + "\",\"name\":\"a.csv\",\"size\":5,\"typeIdentifiers\":[],\"sentAt\":\"2026-03-01T09:26:00Z\"";
    struct Case { std::string json; bool reads; std::size_t files; };
    // Missing or null "version" and "files" fall back to 1 and an empty list, but a wrong type
    // fails, and so does a missing or malformed sessionID. Inside the list, a repeated ID counts
    // once and an entry with an empty name is skipped, while a missing size, a turnID of the wrong
    // type or a date in another form rejects the whole index.
    for (const auto& c : std::vector<Case>{
             {"{" + session + "}", true, 0},
             {"{" + session + ",\"version\":null,\"files\":null}", true, 0},
             {"{\"files\":[]}", false, 0},
             {"{\"sessionID\":\"nope\"}", false, 0},
             {"{" + session + ",\"version\":\"1\"}", false, 0},
             {"{" + session + ",\"files\":[" + entry + "}," + entry + ",\"turnID\":null,\"other\":1}]}", true, 1},
             {"{" + session + ",\"files\":[" + entry + ",\"name\":\"\"}]}", true, 0},
             {"{" + session + ",\"files\":[" + entry + ",\"turnID\":5}]}", false, 0},
             {"{" + session + ",\"files\":[{\"id\":\"" + id(2).string() + "\",\"name\":\"a\"}]}", false, 0},
             {"{" + session + ",\"files\":[" + entry + ",\"sentAt\":\"2026-03-01 09:26\"}]}", false, 0},
             {"[]", false, 0},
             {"not json", false, 0},
         }) {
        auto index = MobileAttachedFiles::decode(c.json);
        EXPECT_EQ(index.has_value(), c.reads) << c.json;
        if (index) {
            EXPECT_EQ(index->sessionID, id(1));
            EXPECT_EQ(index->version, 1);
            EXPECT_EQ(index->files.size(), c.files) << c.json;
        }
    }
    // A version other than 1 is read and kept, not refused.
    auto seven = MobileAttachedFiles::decode("{" + session + ",\"version\":7}");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->version, 7);
}

TEST(AttachedFilesIndex, WritesSortedKeysAndReadsBackWhatItWrote) {
    MobileAttachedFiles index(id(1), {});
    index.add({attachment(2, "a.csv")}, std::nullopt, t0);
    index.add({attachment(3, "b.csv")}, id(4), t0 + 1s);
    auto text = index.encoded();
    EXPECT_EQ(MobileAttachedFiles::decode(text), index);
    auto j = parseJson(text);
    ASSERT_TRUE(j);
    // The entry was added without a turn, so "turnID" is left out instead of being written as
    // null. The size is 20, from attachment(2).
    EXPECT_EQ((*j)["files"][0].dump(), "{\"id\":\"" + id(2).string() +
                                           "\",\"name\":\"a.csv\",\"sentAt\":\"2026-03-01T09:26:00Z\",\"size\":20,\"typeIdentifiers\":[\"public.data\"]}");
    EXPECT_TRUE((*j)["files"][1].contains("turnID"));
    // Pins the layout of the file: one key per line, indented by two spaces.
    EXPECT_NE(text.find("\n  \"sessionID\""), std::string::npos);
}
