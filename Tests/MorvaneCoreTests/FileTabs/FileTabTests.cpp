/*
 * Fixes the rules behind tabs that show a made or an attached file. Address text is parsed into a
 * `FileTabAddress`, which `FileTabs::content` resolves against an index of made files to give the
 * version, labels, origin and viewer to show; an attached file is resolved from its reference
 * instead. The remaining tests cover what the tab then needs: viewer fallbacks, table parsing and
 * column widths, task items and zoom steps. The helpers share fixed IDs, with 1 as the chat and 2
 * as the file, so an address finds its file only when it uses the same two.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "MorvaneCore/FileTabs/FileTabTable.h"
#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/FileTabs/MobileFileViewers.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

using namespace morvane;

namespace {

// Puts n into the first eight hex digits, so 2 gives 00000002-0000-4000-8000-00000000000A. The
// buffer holds 36 characters and the terminator. The final A is a letter so that tests can see
// which case an ID is written in.
UUID idOf(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-00000000000A", n);
    return *UUID::fromString(text);
}

// Higher numbers get later creation times. The size matters for stopped versions, which are usable
// only when they hold some bytes.
MadeFileVersion versionOf(std::int64_t number, MadeFileState state, std::int64_t size = 10) {
    MadeFileVersion v;
    v.number = number;
    v.state = state;
    v.size = size;
    v.createdAt = Date{} + std::chrono::hours(number);
    return v;
}

MobileMadeFiles index(std::vector<MadeFile> files) { return MobileMadeFiles(idOf(1), std::move(files)); }

// Each file gets ID 2, so an index built here should hold one file at a time.
MadeFile fileOf(std::string name, std::vector<MadeFileVersion> versions) {
    MadeFile f;
    f.id = idOf(2);
    f.name = std::move(name);
    f.versions = std::move(versions);
    return f;
}

}  // namespace

TEST(FileTabAddressText, RoundTripsAndParsesLeniently) {
    // The arguments are file first, then chat, while the address text puts the chat first.
    auto made = FileTabAddress::made(idOf(2), idOf(1), 3);
    auto latest = FileTabAddress::made(idOf(2), idOf(1));
    auto attached = FileTabAddress::attached(idOf(2), idOf(1));
    for (const auto& a : {made, latest, attached}) EXPECT_EQ(FileTabAddress::fromURL(a.url()), a) << a.url();
    EXPECT_EQ(made.url(), "morvane://made-file/00000001-0000-4000-8000-00000000000A/00000002-0000-4000-8000-00000000000A?v=3");

    std::string chat = "00000001-0000-4000-8000-00000000000a", file = "00000002-0000-4000-8000-00000000000a";
    std::string base = "morvane://made-file/" + chat + "/" + file;
    struct Case { std::string text; std::optional<std::int64_t> version; };
    // A bad version does not spoil the address: zero, negative, empty, non-numeric and overflowing
    // values just leave it unpinned. A plus sign is accepted, the first of two v parameters wins
    // (4, not 5), the fragment is dropped, and doubled or trailing slashes are ignored.
    for (const auto& c : std::vector<Case>{
             {base, std::nullopt}, {base + "?v=0", std::nullopt}, {base + "?v=-2", std::nullopt}, {base + "?v=abc", std::nullopt},
             {base + "?v=", std::nullopt}, {base + "?v", std::nullopt}, {base + "?v=+7", 7}, {base + "?x=1&v=4&v=5", 4},
             {base + "?v=99999999999999999999", std::nullopt}, {base + "?v=2#frag", 2}, {"morvane://made-file//" + chat + "//" + file + "/", std::nullopt},
         }) {
        auto parsed = FileTabAddress::fromURL(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->version, c.version) << c.text;
        EXPECT_EQ(parsed->chat, idOf(1));
        // The input IDs end in a lower-case "0a", so finding that in the output would mean the ID
        // was copied rather than written anew.
        EXPECT_EQ(parsed->url().find("0a"), std::string::npos) << "written upper case";
    }
    // Attached files have no versions, so the pin is dropped on parsing and does not come back
    // when the address is written.
    auto pinnedAttached = FileTabAddress::fromURL("morvane://attached-file/" + chat + "/" + file + "?v=3");
    ASSERT_TRUE(pinnedAttached);
    EXPECT_EQ(pinnedAttached->version, std::nullopt);
    EXPECT_EQ(pinnedAttached->url().find('?'), std::string::npos);

    // The host must be the full "made-file" or "attached-file", the scheme is matched by case, and
    // exactly two IDs must follow.
    for (const auto& text : std::vector<std::string>{
             "morvane://made/" + chat + "/" + file, "morvane://attached/" + chat + "/" + file, "Morvane://made-file/" + chat + "/" + file,
             "morvane://made-file/" + chat, "morvane://made-file/" + chat + "/" + file + "/" + file, "morvane://made-file/" + chat + "/nope",
             "morvane://task/" + chat, "https://example.com/", "",
         })
        EXPECT_FALSE(FileTabAddress::isFileTab(text)) << text;

    // Other morvane pages close for good, but file tabs do not, although they share the scheme.
    EXPECT_TRUE(FileTabs::closesForGood("morvane://task/" + chat));
    EXPECT_TRUE(FileTabs::closesForGood("morvane://settings"));
    EXPECT_FALSE(FileTabs::closesForGood(base));
    EXPECT_FALSE(FileTabs::closesForGood("https://example.com/"));
    // The pinned version plays no part in identity, but the kind does: a made and an attached file
    // with equal IDs are different files.
    EXPECT_TRUE(made.isSameFile(latest));
    EXPECT_FALSE(made.isSameFile(attached));
}

TEST(FileTabContentOfMadeFile, UsableVersionsPinsAndWriting) {
    using S = MadeFileState;
    // Versions are listed newest first, so index 0 is version 3 and gets the label "Latest".
    auto three = index({fileOf("report.md", {versionOf(3, S::done), versionOf(2, S::done), versionOf(1, S::done)})});
    auto pinned = FileTabs::content(FileTabAddress::made(idOf(2), idOf(1), 1), three, "Budget");
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->version, 1);
    EXPECT_FALSE(pinned->isCurrent);
    ASSERT_EQ(pinned->versions.size(), 3u);
    EXPECT_EQ(pinned->versions[0].label(), "Latest");
    EXPECT_EQ(pinned->versions[1].label(), "Version 2");
    EXPECT_EQ(pinned->versionLabel(), "Version 1");
    EXPECT_EQ(pinned->relativePath, idOf(2).string() + "/v1/report.md");
    EXPECT_EQ(pinned->origin, "Made by Morvane in Budget");
    EXPECT_EQ(pinned->viewer, MadeFileViewer::markdown);
    EXPECT_EQ(pinned->artifact, ArtifactKind::doc);
    EXPECT_TRUE(pinned->showsVersions());

    // Version 3 is still being written and version 1 failed, which leaves version 2 as the sole
    // usable one. It therefore counts as current, and there is no choice of versions to show.
    auto writing = index({fileOf("data.csv", {versionOf(3, S::writing), versionOf(2, S::done), versionOf(1, S::failed, 0)})});
    for (std::optional<std::int64_t> pin : {std::optional<std::int64_t>(), std::optional<std::int64_t>(3), std::optional<std::int64_t>(1)}) {
        auto content = FileTabs::content(FileTabAddress::made(idOf(2), idOf(1), pin), writing, std::nullopt);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->version, 2) << "a pin to an unusable version shows the current one";
        EXPECT_TRUE(content->isWriting);
        EXPECT_TRUE(content->isCurrent);
        EXPECT_FALSE(content->showsVersions());
        EXPECT_EQ(content->versionLabel(), "Latest");
    }

    EXPECT_FALSE(FileTabs::content(FileTabAddress::made(idOf(2), idOf(1)), index({fileOf("a.md", {versionOf(1, S::writing)})}), {}));
    // A stopped version counts by its size: with 0 bytes there is nothing to show, with 4 bytes
    // the partial file is shown.
    EXPECT_FALSE(FileTabs::content(FileTabAddress::made(idOf(2), idOf(1)), index({fileOf("a.md", {versionOf(1, S::stopped, 0)})}), {}));
    EXPECT_TRUE(FileTabs::content(FileTabAddress::made(idOf(2), idOf(1)), index({fileOf("a.md", {versionOf(1, S::stopped, 4)})}), {}));
    // The IDs are those of a file in the index, but an attached address is not looked up among
    // made files.
    EXPECT_FALSE(FileTabs::content(FileTabAddress::attached(idOf(2), idOf(1)), three, {}));
    EXPECT_FALSE(FileTabs::content(FileTabAddress::made(idOf(9), idOf(1)), three, {}));
    // A removed file stays in the index with a finished version, yet gives no content.
    auto removed = fileOf("a.md", {versionOf(1, S::done)});
    removed.removedAt = Date{};
    EXPECT_FALSE(FileTabs::content(FileTabAddress::made(idOf(2), idOf(1)), index({removed}), {}));

    auto downloaded = fileOf("table.csv", {versionOf(2, S::done), versionOf(1, S::done)});
    // Index 1 is the older version 1. A source there is enough to leave the artifact kind unset,
    // even though the tab shows version 2.
    downloaded.versions[1].source = "https://example.com/table.csv";
    EXPECT_EQ(FileTabs::content(FileTabAddress::made(idOf(2), idOf(1)), index({downloaded}), {})->artifact, std::nullopt);

    // Names come from the agent: one that is no single path component gets no path to join.
    for (std::string bad : {"../escape.md", "a/b.md", "..", "a\\b.md"}) {
        // The content is still returned so the tab can open; only the path is withheld, and
        // callers have to handle its absence.
        auto c = FileTabs::content(FileTabAddress::made(idOf(2), idOf(1)), index({fileOf(bad, {versionOf(1, S::done)})}), {});
        ASSERT_TRUE(c) << bad;
        EXPECT_EQ(c->relativePath, std::nullopt) << bad;
    }
}

TEST(FileTabContentOfAttachedFile, HeldOnly) {
    AttachedFileRef held(idOf(3), "scan.pdf");
    // The title is trimmed before it is compared, so "New chat" with spaces around it counts as no
    // title and is left out of the origin.
    auto content = FileTabs::content(held, "  New chat \n");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->origin, "You attached");
    EXPECT_EQ(content->viewer, MadeFileViewer::pdf);
    EXPECT_EQ(content->relativePath, std::nullopt);
    EXPECT_TRUE(content->versions.empty());
    // An attachment that is not held gives no content, whatever its name.
    EXPECT_FALSE(FileTabs::content(AttachedFileRef(idOf(3), "scan.pdf", std::nullopt, false), std::nullopt));

    auto address = FileTabAddress::made(idOf(2), idOf(1), 2);
    // Choosing the current version removes the pin, so the tab goes on following the newest one.
    // Choosing an older version replaces pin 2 with 1.
    EXPECT_EQ(FileTabs::address(address, {3, {}, true}).version, std::nullopt);
    EXPECT_EQ(FileTabs::address(address, {1, {}, false}).version, 1);
    for (auto title : {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>(" \n"),
                       std::optional<std::string>("New chat")})
        EXPECT_EQ(FileTabs::origin(FileTabAddress::Source::made, title), "Made by Morvane");
}

TEST(FileTabKindNames, ArticlesAndNoPreviewLine) {
    using F = AttachmentFormat;
    // A known format is named by its kind. An unknown one uses the extension in upper case, as in
    // "EPUB file", and a name without an extension becomes just "a file".
    struct Case { F format; std::string name, expected; };
    for (const auto& c : std::vector<Case>{
             {F::xlsx, "a.xlsx", "Morvane can\u2019t show a spreadsheet here. It is whole, and you can keep it or send it on."},
             {F::html, "a.html", "Morvane can\u2019t show an HTML file here. It is whole, and you can keep it or send it on."},
             {F::unknown, "book.epub", "Morvane can\u2019t show an EPUB file here. It is whole, and you can keep it or send it on."},
             {F::unknown, "README", "Morvane can\u2019t show a file here. It is whole, and you can keep it or send it on."},
         })
        EXPECT_EQ(FileTabs::noPreviewLine(c.format, c.name), c.expected) << c.name;
    // The article follows the sound of the kind's start: HTML, XML and RTF are spelled out and
    // begin with a vowel sound, while Markdown is read as a word. An empty kind or a first letter
    // outside ASCII gets "a".
    struct Article { std::string kind, article; };
    for (const auto& c : std::vector<Article>{{"HTML file", "an"}, {"XML file", "an"}, {"RTF file", "an"}, {"PDF", "a"},
                                              {"JSON file", "a"}, {"YAML file", "a"}, {"email", "an"}, {"table", "a"},
                                              {"Markdown file", "a"}, {"", "a"}, {"\u00c9CU file", "a"}})
        EXPECT_EQ(FileTabs::article(c.kind), c.article) << c.kind;
}

TEST(FileViewerRule, ViewerAndFallbackChain) {
    using F = AttachmentFormat;
    using V = MadeFileViewer;
    // Each chain ends in `none`, so a caller that tries viewers in turn always reaches an end. The
    // script viewer depends on both format and name: .js or .mjs counts for plain text and source
    // code, in either case, but not when the format is JSON.
    struct Case { F format; std::string name; std::vector<V> order; };
    for (const auto& c : std::vector<Case>{
             {F::plainText, "tool.JS", {V::script, V::none}}, {F::plainText, "notes.txt", {V::none}}, {F::plainText, "Makefile", {V::none}},
             {F::sourceCode, "main.py", {V::none}}, {F::sourceCode, "bundle.min.mjs", {V::script, V::none}}, {F::json, "data.js", {V::none}},
             {F::ods, "a.ods", {V::none}}, {F::odt, "a.odt", {V::none}}, {F::odp, "a.odp", {V::none}},
             {F::xlsx, "a.xlsx", {V::quickLook, V::none}}, {F::docx, "a.docx", {V::quickLook, V::none}}, {F::rtf, "a.rtf", {V::quickLook, V::none}},
             {F::pdf, "a.pdf", {V::pdf, V::quickLook, V::none}}, {F::markdown, "a.md", {V::markdown, V::none}},
             {F::csv, "a.csv", {V::table, V::none}}, {F::html, "a.html", {V::html, V::none}}, {F::image, "a.png", {V::image, V::none}},
         }) {
        EXPECT_EQ(FileViewers::order(c.format, c.name), c.order) << c.name;
        // Both functions have to pick the same viewer, or a file would open differently depending
        // on which one was asked.
        EXPECT_EQ(FileViewers::viewer(c.format, c.name), madeFileViewer(c.format, c.name)) << c.name;
    }
}

TEST(FileTabTableParse, PaddingWidthsAndNumbers) {
    EXPECT_EQ(FileTabTable::fromText("", AttachmentFormat::csv), FileTabTable());
    EXPECT_TRUE(FileTabTable::fromText("", AttachmentFormat::csv).columnWidths().empty());
    // The widest row sets the column count, so the two-cell header is padded with an empty name
    // and each row can be indexed up to that count.
    auto padded = FileTabTable::fromText("a,b\n1,2,3\n", AttachmentFormat::csv);
    EXPECT_EQ(padded.header, (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(padded.rows[0].size(), 3u);
    // For tsv the tab is fixed as the separator, although this header has three commas and one
    // tab. For csv the separator is taken from the text, so semicolons work too.
    auto tsv = FileTabTable::fromText("a,b,c,d\tx\n1,2,3\t4\n", AttachmentFormat::tsv);
    EXPECT_EQ(tsv.header, (std::vector<std::string>{"a,b,c,d", "x"}));
    EXPECT_EQ(FileTabTable::fromText("a;b;c\n1;2;3\n", AttachmentFormat::csv).columns(), 3u);

    // The expected widths fit 28 plus 7.2 per character, held between 96 and 320: 10 characters
    // give 100, 40 give 316, 5 would give 64 and rise to 96, and 41 would give 323.2 and stop at
    // 320.
    FileTabTable widths({std::string(5, 'a'), std::string(10, 'a'), std::string(40, 'a'), std::string(41, 'a'), "h", "h"},
                        {{"", "", "", "", "\"tenletters\nabc\"", "x"}});
    // A cell with a line break is measured by line, so this one counts as 10 characters and gives
    // 100, not the wider value for its whole text.
    widths.rows[0][4] = "tenletters\nabc";
    // After the starting row and 200 short ones, the long cell lands at index 201, past the rows
    // that are measured. If it counted, the last column would be 316 wide instead of 96.
    for (int i = 0; i < 201; ++i) widths.rows.push_back({"", "", "", "", "", i == 200 ? std::string(40, 'w') : "x"});
    auto w = widths.columnWidths();
    ASSERT_EQ(w.size(), 6u);
    EXPECT_DOUBLE_EQ(w[0], 96);
    EXPECT_DOUBLE_EQ(w[1], 100);
    EXPECT_DOUBLE_EQ(w[2], 316);
    EXPECT_DOUBLE_EQ(w[3], 320);
    EXPECT_DOUBLE_EQ(w[4], 100);
    EXPECT_DOUBLE_EQ(w[5], 96) << "row 201 does not size";
    EXPECT_DOUBLE_EQ(FileTabTable({"h"}, {{"ab\r\ncd"}}).columnWidths()[0], 96);

    // Grouping commas, accounting brackets, times and fractions read as numbers. Column n passes
    // with four such cells and one "n/a", column m fails with three numbers and two words, and a
    // column of blanks is not numeric.
    FileTabTable numbers({"n", "m", "blank"}, {{"1,250", "1", " "}, {"(3.5)", "2", ""}, {"12:30", "abc", ""}, {"1/2", "def", ""}, {"n/a", "3", ""}});
    EXPECT_EQ(numbers.numericColumns(), (std::vector<bool>{true, false, false}));
    // Digits of other scripts and single-character fractions count as numbers as well.
    EXPECT_EQ(FileTabTable({"h"}, {{"\u0663\u0664"}, {"\u00bd"}}).numericColumns(), std::vector<bool>{true});
}

TEST(FileTabMarkdownTask, ReadsTaskItems) {
    using T = FileTabMarkdown::Task;
    struct Case { std::string line; std::optional<T> task; };
    // Either case of x means done and a single space means open; empty brackets or another letter
    // make no task. Surrounding white space is trimmed, but a leading list dash is not skipped, so
    // it must already have been removed from the line.
    for (const auto& c : std::vector<Case>{{"[x] Buy milk", T{true, "Buy milk"}}, {"  [ ]   ", T{false, ""}}, {"[X]", T{true, ""}},
                                           {"[]", std::nullopt}, {"[y] no", std::nullopt}, {"- [ ] listed", std::nullopt},
                                           {"\t[ ] tabbed\t", T{false, "tabbed"}}})
        EXPECT_EQ(FileTabMarkdown::task(c.line), c.task) << c.line;
}

TEST(FileTabZoomSteps, StepsFitAndLabels) {
    EXPECT_DOUBLE_EQ(FileTabZoom::zoomIn(1), 1.1);
    // A zoom within a small tolerance of a step counts as being on it, so 0.9995 moves on to 1.1,
    // while 0.995 still has 1 ahead of it. Without this, rounding errors could make a press seem
    // to do nothing.
    EXPECT_DOUBLE_EQ(FileTabZoom::zoomIn(0.9995), 1.1);
    EXPECT_DOUBLE_EQ(FileTabZoom::zoomIn(0.995), 1);
    EXPECT_DOUBLE_EQ(FileTabZoom::zoomIn(5), 5);
    EXPECT_DOUBLE_EQ(FileTabZoom::zoomOut(1), 0.9);
    EXPECT_DOUBLE_EQ(FileTabZoom::zoomOut(0.25), 0.25);
    // A value between steps moves to the next step below, not down by a fixed amount.
    EXPECT_DOUBLE_EQ(FileTabZoom::zoomOut(0.3), 0.25);
    // The tighter side decides: 1000 / 4000 = 0.25 against 1000 / 3000. Small images are not
    // enlarged past 1, and a zero width gives 1 instead of a division by zero.
    EXPECT_DOUBLE_EQ(FileTabZoom::fit(4000, 3000, 1000, 1000), 0.25);
    EXPECT_DOUBLE_EQ(FileTabZoom::fit(100, 100, 1000, 1000), 1);
    EXPECT_DOUBLE_EQ(FileTabZoom::fit(0, 100, 1000, 1000), 1);
    EXPECT_DOUBLE_EQ(FileTabZoom::clamp(9), 5);
    EXPECT_DOUBLE_EQ(FileTabZoom::clamp(0.1), 0.25);
    EXPECT_EQ(FileTabZoom::percent(0.33), "33%");
    EXPECT_EQ(FileTabZoom::percent(1.25), "125%");
    // Half a percent rounds up, so the label reads 1% rather than 0%.
    EXPECT_EQ(FileTabZoom::percent(0.005), "1%");
}
