/*
 * Pins how SnapshotDiffer shortens page outlines: a line diff with context, a byte cap on long
 * text, and a memory of the last tree rendered under each key. The first tests pass plain strings
 * to the static unifiedDiff and cap. The later ones hold one SnapshotDiffer and call render in
 * sequence, so what they expect depends on the calls before. Expected strings are mostly exact, so
 * a changed marker, line order or limit shows up here.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Agent/SnapshotDiffer.h"

namespace morvane {
namespace {

std::vector<std::string> numbered(std::size_t count, std::string_view prefix = "line ") {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(std::string(prefix) + std::to_string(i));
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

std::vector<std::string> without(std::vector<std::string> lines, std::vector<std::size_t> drop) {
    for (auto i = drop.rbegin(); i != drop.rend(); ++i) lines.erase(lines.begin() + static_cast<long>(*i));
    return lines;
}

TEST(ToolsSnapshotDiffer, UnifiedDiffCases) {
    struct Case {
        std::string what;
        std::vector<std::string> old, now;
        std::optional<std::string> diff;
    };
    const auto eleven = numbered(11, "l");
    const std::vector<Case> cases{
        {"a line changed in place shows the addition first", {"a", "b", "c"}, {"a", "X", "c"}, "  a\n+ X\n- b\n  c"},
        {"changes six apart make two hunks", eleven, without(eleven, {2, 8}),
         "  l0\n  l1\n- l2\n  l3\n  l4\n@@\n  l6\n  l7\n- l8\n  l9\n  l10"},
        {"changes five apart touch and merge", eleven, without(eleven, {2, 7}),
         "  l0\n  l1\n- l2\n  l3\n  l4\n  l5\n  l6\n- l7\n  l8\n  l9"},
        {"identical lines give the empty diff", {"a", "b"}, {"a", "b"}, ""},
        {"lines added at the end", {"a"}, {"a", "b", "c"}, "  a\n+ b\n+ c"},
        {"everything removed", {"a", "b"}, {""}, "+ \n- a\n- b"},
        {"canonically equivalent lines are the same line", {"caf\u00e9", "x"}, {"cafe\u0301", "y"},
         "  cafe\u0301\n+ y\n- x"},
        {"above the cell limit there is no diff", numbered(2001), numbered(2000), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SnapshotDiffer::unifiedDiff(c.old, c.now, 2), c.diff) << c.what;

    // Exactly at the limit, and the limit is on the full counts even when ends are shared.
    auto old = numbered(2000), now = numbered(2000);
    now[1000] = "changed";
    EXPECT_EQ(SnapshotDiffer::unifiedDiff(old, now, 2),
              "  line 998\n  line 999\n+ changed\n- line 1000\n  line 1001\n  line 1002");
}

TEST(ToolsSnapshotDiffer, CapCases) {
    struct Case { std::string what, text, capped; };
    const std::string notice(SnapshotDiffer::truncatedNotice);
    const std::string line100(99, 'x');
    // 163 lines of 100 bytes make 16300, and 84 more bytes fill the text to 16384.
    std::string exact;  // 16384 bytes of whole 100-byte lines and a short tail
    while (exact.size() + 100 <= 16384) exact += line100 + "\n";
    exact += std::string(16384 - exact.size(), 'y');
    // 162 lines make 16200 bytes, and one more would pass 16224. That bound is 160 bytes below the
    // cap, which leaves room for the notice.
    std::string fits;   // the lines that fit under 16224 bytes
    while (fits.size() + 100 <= 16224) fits += line100 + "\n";
    std::string accents;
    // Each letter takes two bytes, so 8192 of them are exactly 16384 bytes; counting characters
    // would let the over-limit case through.
    for (int i = 0; i < 8192; ++i) accents += "\u00e9";
    const std::vector<Case> cases{
        {"16384 bytes stay whole", exact, exact},
        {"one byte over keeps whole lines and adds the notice", exact + "z", fits + notice},
        {"a single line that never fits leaves only the notice", std::string(16400, 'a') + "\nb", notice},
        {"bytes are counted in UTF-8", accents, accents},
        {"one more two-byte letter is over", accents + "\u00e9", notice},
    };
    for (const auto& c : cases) {
        const std::string capped = SnapshotDiffer::cap(c.text);
        EXPECT_EQ(capped, c.capped) << c.what;
        EXPECT_LE(capped.size(), 16384u) << c.what;
    }
}

TEST(ToolsSnapshotDiffer, ACutOutlineStillShowsWhereItGoesOn) {
    const std::string notice(SnapshotDiffer::truncatedNotice);
    const std::string more = "more items like these; snapshot this list by its ref or use find to reach them";
    std::string rows;
    for (int i = 1; i <= 400; ++i) rows += "\n    - row: " + std::to_string(i) + " | Item number " + std::to_string(i) + " | $1.25";
    // The cut falls among the rows of table e2, so its note with 9600 lies past the cut and the
    // number has to be carried into the closing lines. After it come list e900 with its own note
    // of 30, and region e960, whose name is shortened to 30 characters and an ellipsis.
    const std::string tree = "- tab: t1\n- title: \"Shop\" [url=x]\n- main [ref=e1]:\n  - table [ref=e2]:" + rows +
                             "\n    - note: 9600 " + more + "\n  - list [ref=e900]:\n    - listitem: link \"a\" [ref=e901]" +
                             "\n    - note: 30 " + more + "\n- region \"Comments about everything in the shop today\" [ref=e960]:" +
                             "\n  - article [ref=e961]:\n    - text: hi\n- contentinfo [ref=e950]: Footer";
    // A diff reads the same marks behind its own; a removed line's ref leads nowhere.
    std::string added;
    for (int i = 1; i <= 500; ++i) added += "\n+     - row: " + std::to_string(i) + " | Item number " + std::to_string(i) + " | $1.25";
    const std::string diff = "H\n# diff vs previous snapshot (- removed, + added)\n  - main [ref=e1]:\n-   - table [ref=e7]:\n"
                             "+   - table [ref=e2]:" + added + "\n+     - note: 9600 " + more;
    const std::string cutInside = "# cut inside table [ref=e2], which goes on past the cut and has 9600 more items like "
                                  "these beyond the ones it lists; use find to reach them\n";
    struct Case { std::string what, text, tail; };
    for (const auto& c : std::vector<Case>{
             {"tree", tree,
              cutInside + "# past the cut: list [ref=e900] (with 30 more items like these), region \"Comments about "
                          "everything in t…\" [ref=e960]; snapshot one by its ref, or use find\n" + notice},
             {"diff", diff, cutInside + notice},
         }) {
        const std::string capped = SnapshotDiffer::cap(c.text);
        // A failure has to stop the test here: the body length below is capped.size() minus the
        // tail's size, which can wrap below zero unless the tail is really there.
        ASSERT_TRUE(capped.ends_with(c.tail)) << c.what << "\n" << capped.substr(capped.size() - 600);
        EXPECT_LE(capped.size(), 16304u) << c.what;
        // Whole lines of the outline come first, as many as leave room for the lines after them.
        const std::string body = capped.substr(0, capped.size() - c.tail.size());
        EXPECT_TRUE(c.text.starts_with(body)) << c.what;
        EXPECT_GT(body.size() + c.tail.size(), 16304u - 200) << c.what;
    }
}

TEST(ToolsSnapshotDiffer, RenderRemembersPerKey) {
    SnapshotDiffer differ;
    const std::string tree = "alpha\nbravo\ncharlie\ndelta\necho\nfoxtrot\ngolf\nhotel";
    EXPECT_EQ(differ.render("t1|true|", tree, "H", false), "H\n" + tree);
    EXPECT_EQ(differ.render("t1|true|", tree, "H", false), "H\nNo changes detected.");
    // A big unchanged tree is answered with the note, never capped.
    const std::string big = joined(numbered(3000));
    // This call is made for what it stores. The tree is 28,889 bytes, over the cap, so the next
    // call shows that the comparison comes before any capping.
    differ.render("t1|false|", big, "H", false);
    EXPECT_EQ(differ.render("t1|false|", big, "H", false), "H\nNo changes detected.");

    const std::string changed = "alpha\nbravo\ncharlie\ndelta\nECHO\nfoxtrot\ngolf\nhotel";
    EXPECT_EQ(differ.render("t1|true|", changed, "H", true), "H\n" + changed);
    // The next diff is against the tree shown with full.
    const std::string again = "alpha\nbravo\ncharlie\ndelta\nECHO\nfoxtrot\ngolf\nindia";
    // The diff lines take 32 bytes against 49 for the tree, so the diff is used. Compared with the
    // first tree, the change from echo to ECHO would appear too.
    EXPECT_EQ(differ.render("t1|true|", again, "H", false),
              "H\n# diff vs previous snapshot (- removed, + added)\n  foxtrot\n  golf\n+ india\n- hotel");
    // A diff as long as the tree is not used.
    EXPECT_EQ(differ.render("t1|true|", "x", "H", false), "H\nx");
}

TEST(ToolsSnapshotDiffer, ForgettingATabLeavesTabsWithLongerIds) {
    SnapshotDiffer differ;
    // "t10" also starts with "t1", so the tab id has to be matched up to the bar and not as a bare
    // prefix.
    for (const char* key : {"t1|true|", "t1|false|e4", "t10|true|", "t2|true|"}) differ.render(key, "x", "H", false);
    differ.forgetTab("t1");
    std::vector<std::string> left;
    for (const auto& [key, lines] : differ.remembered()) left.push_back(key);
    EXPECT_EQ(left, (std::vector<std::string>{"t10|true|", "t2|true|"}));
    differ.forget("t2|true|");
    EXPECT_EQ(differ.remembered().size(), 1u);
}

}  // namespace
}  // namespace morvane
