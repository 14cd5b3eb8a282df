/*
 * Checks decks of slides kept as Markdown text: parsing, layout, PowerPoint export and editing. A
 * deck holds slides, each with its lines and the separator line before it, and scan() sorts the
 * lines of a slide into parts. The layout and the boxes of the exported slide follow from those
 * parts, and edits change the lines themselves, so the text can be written back with the rest as
 * it was. One test runs outside programs and needs xmllint, soffice, pdftotext and pdfinfo on the
 * machine.
 */
#include <gtest/gtest.h>

#include "Tests/MorvaneCoreTests/Office/PeerProgram.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/MobileDeck.h"
#include "MorvaneCore/Office/MobileDeckPowerPoint.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Makes a slide with no separator before it, like the first slide of a deck.
DeckSlide slideOf(Lines lines) { return DeckSlide{std::nullopt, std::move(lines)}; }
bool has(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }

TEST(Deck, ParsingSplitsAtSeparatorsAndWritesBackByteForByte) {
    const Deck empty = Deck::parse("");
    ASSERT_EQ(empty.slides.size(), 1u);
    EXPECT_EQ(empty.slides[0], slideOf({""}));
    const Deck two = Deck::parse("a\n---\nb\n");
    ASSERT_EQ(two.slides.size(), 2u);
    EXPECT_EQ(two.slides[0], slideOf({"a"}));
    // A separator belongs to the slide after it. The empty last line stands for the final line
    // feed, which would otherwise be lost when the text is written back.
    EXPECT_EQ(two.slides[1], (DeckSlide{"---", {"b", ""}}));
    EXPECT_EQ(Deck::parse("a\n  ---  \nb").slides[1].separator, "  ---  ");
    // Exactly three dashes split, with spaces allowed around them but not between. With CRLF line
    // ends the line is "---\r" and does not split.
    for (const char* notSeparator : {"a\n----\nb", "a\n***\nb", "a\n- - -\nb", "a\r\n---\r\nb"})
        EXPECT_EQ(Deck::parse(notSeparator).slides.size(), 1u) << notSeparator;
    for (const char* text : {"", "\n", "a\n---\nb\n", "  ---  \n\n---", "# T\r\n\r\n- x\n---\n\n> q\n— w\n", "---"})
        EXPECT_EQ(Deck::parse(text).markdown(), text);
    // Unlike the deck's text, the text of a single slide loses the blank lines at its start and
    // end.
    EXPECT_EQ(slideOf({"", "## A", "", "- x", "", ""}).markdown(), "## A\n\n- x");
}

TEST(Deck, LinesScanIntoParts) {
    using K = DeckPart::Kind;
    struct Case {
        Lines lines;
        std::vector<std::pair<K, std::string>> parts;
    };
    // A heading needs a space after its marks, no indent and at most six marks. A kicker counts
    // before the title only; later headings are paragraphs. Neighbouring text lines join into one
    // paragraph, so "Notes:" starts notes after a blank line but not in the middle of a paragraph.
    // A picture has to fill its line, and a layout name may not begin with a digit.
    const std::vector<Case> cases = {
        {{"#Title", "", "####### x", "", "  ## Title"}, {{K::paragraph, "#Title"}, {K::paragraph, "####### x"}, {K::paragraph, "## Title"}}},
        {{"##"}, {{K::title, ""}}},
        {{"### Intro", "## Main", "### Later", "# Other"}, {{K::kicker, "Intro"}, {K::title, "Main"}, {K::paragraph, "Later"}, {K::paragraph, "Other"}}},
        {{"Lead text", "Notes: say hi"}, {{K::paragraph, "Lead text Notes: say hi"}}},
        {{"Lead text", "", "Notes:   say hi"}, {{K::paragraph, "Lead text"}, {K::notes, "say hi"}}},
        {{"> one", ">two", ">"}, {{K::quote, "one two"}}},
        {{"-- Source", "— Source", "—Source"}, {{K::quoteBy, "Source"}, {K::quoteBy, "Source"}, {K::paragraph, "—Source"}}},
        {{"* a", "• a", "  - a", "1. no", "+ no"}, {{K::point, "a"}, {K::point, "a"}, {K::point, "a"}, {K::paragraph, "1. no + no"}}},
        {{"![Chart](chart.png)", "![Chart](chart.png) more"}, {{K::picture, "Chart"}, {K::paragraph, "![Chart](chart.png) more"}}},
        {{"<!-- layout: Picture -->", "<!-- layout: 2col -->"}, {{K::layout, "Picture"}, {K::paragraph, "<!-- layout: 2col -->"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<K, std::string>> got;
        for (const auto& p : DeckSlide::scan(c.lines)) got.emplace_back(p.kind, p.text);
        EXPECT_EQ(got, c.parts) << c.lines[0];
    }
    const auto picture = DeckSlide::scan({"![Chart](chart.png)"})[0];
    EXPECT_EQ(picture.alt, "Chart");
    EXPECT_EQ(picture.name, "chart.png");
    // The mark keeps its indent, so that a new point can copy the style of the one before it.
    EXPECT_EQ(DeckSlide::pointMark("  - a"), "  - ");
    // The range is half open and counts from zero: the two quote lines are 0 and 1, so it ends at
    // 2.
    EXPECT_EQ(DeckSlide::scan({"> a", "> b", "x"})[0].lines, (std::pair<std::size_t, std::size_t>{0, 2}));
}

TEST(Deck, LayoutIsStatedOrInferred) {
    // A stated layout comes first, and an unknown name gives points without a look at the figure
    // below it. Otherwise a level-one heading gives number when it is a figure with one paragraph,
    // as in "# 100" and "What it is"; a second paragraph makes it points. A level-one title also
    // goes before a quote.
    const std::vector<std::pair<Lines, DeckLayout>> cases = {
        {{"<!-- layout: Picture -->"}, DeckLayout::picture},
        {{"<!-- layout: two-col -->", "# 100", "x"}, DeckLayout::points},
        {{"<!-- layout: section -->", "## Part"}, DeckLayout::section},
        {{"# 100", "", "What it is"}, DeckLayout::number},
        {{"# $4.2B", "", "Revenue"}, DeckLayout::number},
        {{"# 2024 revenue", "", "x"}, DeckLayout::title},
        {{"# 100", "", "a", "", "b"}, DeckLayout::points},
        {{"# Welcome", "", "Hi"}, DeckLayout::title},
        {{"## Welcome", "", "Hi"}, DeckLayout::points},
        {{"> Words", "— Who"}, DeckLayout::quote},
        {{"# Big", "> Words"}, DeckLayout::title},
        {{"## T", "![p](x.png)"}, DeckLayout::picture},
        {{}, DeckLayout::points},
    };
    for (const auto& [lines, layout] : cases)
        EXPECT_EQ(slideOf(lines).layout(), layout) << (lines.empty() ? "(empty)" : lines[0]);
    // A figure is short, holds no space and contains a digit or a sign such as ½. The last text
    // refused below has 17 characters.
    for (const char* figure : {"100", "$4.2B", "Q3", "98%", "½"}) EXPECT_TRUE(DeckSlide::isFigure(figure)) << figure;
    for (const char* text : {"2024 revenue", "", "abc", "12345678901234567"}) EXPECT_FALSE(DeckSlide::isFigure(text)) << text;
    EXPECT_EQ(DeckLayouts::fromRawValue("quote"), DeckLayout::quote);
    EXPECT_EQ(DeckLayouts::fromRawValue("Quote"), std::nullopt);
    // Points are counted from zero inside and from one in the name.
    EXPECT_EQ((DeckBox{DeckBox::Kind::point, 1}).name(), "point 2");
    EXPECT_EQ((DeckBox{DeckBox::Kind::quoteBy}).name(), "who");
    // Every template reads back as its own layout.
    for (auto layout : DeckLayouts::allCases()) EXPECT_EQ(slideOf(DeckLayouts::templateLines(layout)).layout(), layout);
}

TEST(DeckPowerPoint, PartsIdsAndBoxesFollowTheSlides) {
    const Deck three = Deck::parse("# One\n---\n## Two\n---\n## Three");
    const auto parts = DeckPowerPoint::parts(three, "Deck");
    // Ten parts do not depend on the number of slides and each slide adds two, so three slides
    // give 10 + 6 = 16. The first slide is therefore at index 10.
    ASSERT_EQ(parts.size(), 16u);
    EXPECT_EQ(parts[10].first, "ppt/slides/slide1.xml");
    const std::string presentation = DeckPowerPoint::presentation(3);
    // Slide ids start at 256 and relationship ids at rId3, so the third slide has 258 and rId5.
    EXPECT_TRUE(has(presentation, "<p:sldId id=\"256\" r:id=\"rId3\"/>"));
    EXPECT_TRUE(has(presentation, "<p:sldId id=\"258\" r:id=\"rId5\"/>"));
    EXPECT_EQ(DeckPowerPoint::parts(Deck{}, "").size(), 10u);
    EXPECT_TRUE(has(DeckPowerPoint::presentation(0), "<p:sldIdLst></p:sldIdLst>"));

    const auto titled = DeckPowerPoint::parts(three, "Q&A <2025>");
    EXPECT_TRUE(has(titled[2].second, "<dc:title>Q&amp;A &lt;2025&gt;</dc:title>"));
    EXPECT_TRUE(has(titled[10].second, "<a:t>Q&amp;A &lt;2025&gt;</a:t>"));

    auto box = [](Lines lines, int number = 1) { return DeckPowerPoint::boxes(slideOf(std::move(lines)), number, "D"); };
    auto points = box({"### intro", "## T", "- a", "- b"});
    // The kicker, the title and the points, then two boxes that a slide gets in any case; the last
    // one holds the slide number.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].paragraphs, Lines{"INTRO"});
    EXPECT_EQ(points[2].paragraphs, (Lines{"a", "b"}));
    EXPECT_TRUE(points[2].bullets);
    EXPECT_FALSE(box({"## T", "words"})[1].bullets);
    EXPECT_EQ(box({"## T"}).size(), 3u) << "no body box without points or paragraphs";
    EXPECT_EQ(box({"### ", "## T"}).size(), 3u) << "an empty kicker writes no box";
    auto quote = box({"### k", "> "});
    // The quote and the two closing boxes. The quote layout writes no box for the kicker, and an
    // empty quote still gets its marks.
    EXPECT_EQ(quote.size(), 3u);
    EXPECT_EQ(quote[0].paragraphs, Lines{"“”"});
    auto number = box({"# 100", "", "first"});
    // The size follows the layout. DrawingML gives text sizes in hundredths of a point, so 9600
    // stands for 96 points.
    EXPECT_EQ(number[0].size, 9600);
    EXPECT_EQ(box({"# Welcome", "", "Hi"})[0].size, 5400);
    EXPECT_EQ(box({"<!-- layout: section -->", "## Part"})[0].size, 4400);
    EXPECT_EQ(box({"## T"}, 5).back().paragraphs, Lines{"5"});

    const std::string picture = DeckPowerPoint::slide(slideOf({"## T", "![alt text](secret.png)", "Notes: private"}), 1, "D");
    EXPECT_TRUE(has(picture, "<p:cNvPr id=\"2\" name=\"Picture\"/>"));
    EXPECT_TRUE(has(picture, "<p:cNvPr id=\"3\" name=\"Text 3\"/>"));
    EXPECT_TRUE(has(picture, "<a:ext cx=\"5951220\""));
    // Neither the picture's file name nor the notes may reach the slide, since whoever gets the
    // exported file could read them there.
    EXPECT_FALSE(has(picture, "secret.png"));
    EXPECT_FALSE(has(picture, "private"));

    // XML 1.0 allows tab, line feed and carriage return but no other control characters below the
    // space, so the bell is dropped. The apostrophe can stay because it needs no escape in text or
    // in double quotes.
    EXPECT_EQ(DeckPowerPoint::escape("a\tb\nc\rd\x07'\"&<>"), "a\tb\nc\rd'&quot;&amp;&lt;&gt;");
}

using test::Ran;
using test::run;
using test::quoted;

TEST(DeckPowerPoint, LibreOfficeOpensEveryDeckWithHostileTextIntact) {
    // The process id keeps test runs at the same time apart. A directory left by an earlier
    // process with the same id is cleared first.
    const fs::path dir = fs::temp_directory_path() / ("morvane-pptx-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pdf");
    // The first deck has one slide for each layout. The second holds markup, control characters, a
    // UTF-8 sequence cut after two bytes, a byte that is never valid in UTF-8, and U+FFFE, which
    // XML does not allow.
    const std::vector<std::pair<std::string, std::string>> decks = {
        {"every", "### Kick\n# Launch plan\n\nWhy it matters\n---\n## Points\n\n- First point\n- Second point\n---\n"
                  "<!-- layout: picture -->\n## Picture\n\n- Beside it\n---\n> Words worth repeating\n— Who said them\n---\n"
                  "# 98%\n\nCustomers kept\n---\n<!-- layout: section -->\n## Part two"},
        {"hostile", "## Close ]]> and <a:p> & \"q\"\n\n- bell \x07 here \x1b\n- cut \xe2\x82 and \xff lone \xef\xbf\xbe\n"},
    };
    std::string files;
    for (const auto& [name, text] : decks) {
        auto bytes = DeckPowerPoint::make(Deck::parse(text), name == "hostile" ? "T <&> \x01" : "Deck");
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(writeFileAtomically(dir / (name + ".pptx"), *bytes));
        files += " " + quoted(dir / (name + ".pptx"));
        auto archive = ZipArchive::open(*bytes);
        ASSERT_TRUE(archive);
        int i = 0;
        for (const auto& entry : archive->entries()) {
            // Entry names contain slashes, as in ppt/slides/slide1.xml, so the parts are written
            // under a running number instead.
            const fs::path xml = dir / (name + "-" + std::to_string(i++) + ".xml");
            ASSERT_TRUE(writeFileAtomically(xml, *archive->data(entry)));
            auto lint = run("xmllint --noout " + quoted(xml));
            EXPECT_EQ(lint.status, 0) << name << " " << entry.name << "\n" << lint.output;
        }
    }
    // A profile of its own keeps this run apart from a LibreOffice already open under the same
    // user. Both decks are converted in one call.
    auto office = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() + " --headless --convert-to pdf --outdir " +
                      quoted(dir / "pdf") + files);
    ASSERT_EQ(office.status, 0) << office.output;
    auto every = run("pdftotext " + quoted(dir / "pdf" / "every.pdf") + " -");
    ASSERT_EQ(every.status, 0) << every.output;
    // The text as shown on the page and not as typed: the kicker is in capitals and the quote has
    // gained its marks.
    for (std::string_view text : {"KICK", "Launch plan", "Why it matters", "First point", "Beside it", "“Words worth repeating”",
                                  "— Who said them", "98%", "Customers kept", "Part two"})
        EXPECT_TRUE(has(every.output, text)) << text << "\n" << every.output;
    auto pages = run("pdfinfo " + quoted(dir / "pdf" / "every.pdf") + " | sed -n 's/^Pages: *//p'");
    EXPECT_EQ(pages.output, "6\n");
    auto hostile = run("pdftotext " + quoted(dir / "pdf" / "hostile.pdf") + " -");
    EXPECT_TRUE(has(hostile.output, "Close ]]> and <a:p> & \"q\"")) << hostile.output;
    // The cut sequence becomes one replacement character although it has two bytes, and the
    // invalid byte becomes another.
    EXPECT_TRUE(has(hostile.output, "cut \uFFFD and \uFFFD lone")) << hostile.output;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace morvane

#include "MorvaneCore/Artifacts/MobileArtifacts.h"

namespace morvane {
namespace {

using Lines = std::vector<std::string>;
using B = DeckBox::Kind;

Deck oneSlide(Lines lines) { return Deck{{DeckSlide{std::nullopt, std::move(lines)}}}; }

TEST(DeckEditing, SettingABoxTouchesOnlyItsLines) {
    struct Case {
        Lines lines;
        DeckBox box;
        std::string value;
        Lines expected;
    };
    // A missing box is put in its usual place: the title after the layout line, the kicker before
    // the title, the notes before the blank lines at the end. Clearing a kicker removes its line,
    // while a title or point keeps its mark. Setting a point past the end adds one with the last
    // point's mark, so index 5 after "  * b" gives "  * c". A line feed in the value becomes a
    // space, or it would start a new line of the slide.
    const std::vector<Case> cases = {
        {{"- p"}, {B::title}, "New", {"## New", "- p"}},
        {{"<!-- layout: section -->", ""}, {B::title}, "T", {"<!-- layout: section -->", "## T", ""}},
        {{"# Welcome"}, {B::title}, "Hi", {"# Hi"}},
        {{"# Welcome"}, {B::title}, "", {"# "}},
        {{"", "", "## T"}, {B::kicker}, "k", {"", "", "### k", "## T"}},
        {{"### k", "## T"}, {B::kicker}, "", {"## T"}},
        {{"## T", "", "- p"}, {B::subtitle}, "value", {"## T", "", "value", "", "- p"}},
        {{"## T", "", "- p", "", ""}, {B::notes}, "value", {"## T", "", "- p", "", "Notes: value", "", ""}},
        {{"## T", "- p"}, {B::quote}, "q", {"> q", "## T", "- p"}},
        {{"> a", "> b", "x"}, {B::quoteBy}, "W", {"> a", "> b", "— W", "x"}},
        {{"## T", "- a", "  * b"}, {B::point, 5}, "c", {"## T", "- a", "  * b", "  * c"}},
        {{"## T", "  * b"}, {B::point, 0}, "", {"## T", "  * "}},
        {{"## T"}, {B::title}, "a\nb", {"## a b"}},
    };
    for (const auto& c : cases) {
        Deck deck = oneSlide(c.lines);
        deck.set(c.box, 0, c.value);
        EXPECT_EQ(deck.slides[0].lines, c.expected) << c.box.name() << " = " << c.value;
    }
    Deck first = oneSlide({"## T"});
    // The second argument is the point to insert after. Here there is no point yet, so a blank
    // line is put between the title and the new one.
    first.insertPoint(0, -1, "text");
    EXPECT_EQ(first.slides[0].lines, (Lines{"## T", "", "- text"}));
    Deck empty = oneSlide({});
    empty.insertPoint(0, 0, "text");
    EXPECT_EQ(empty.slides[0].lines, Lines{"- text"});
    Deck points = oneSlide({"- a", "- b"});
    points.removePoint(0, 1);
    // There is no point 7, so this changes nothing.
    points.removePoint(0, 7);
    EXPECT_EQ(points.slides[0].lines, Lines{"- a"});
    points.setLayout(0, DeckLayout::points);
    EXPECT_EQ(points.slides[0].lines, (Lines{"<!-- layout: points -->", "- a"}));
    EXPECT_EQ(points.text({B::point, 0}, 0), "a");
    // Asking for a point or a slide that is not there gives empty text, not a failure.
    EXPECT_EQ(points.text({B::point, 3}, 0), "");
    EXPECT_EQ(points.text({B::title}, 9), "");
}

TEST(DeckEditing, SlideOperationsKeepSeparatorsAndTheFinalLineFeed) {
    Deck added = Deck::parse("# A\n");
    // The new slide goes after the given index and its own index is returned, so -1 puts it first
    // and gives 0. Blank lines are added around the new separator, and the final line feed stays
    // at the end of the file.
    EXPECT_EQ(added.addSlide(0, DeckLayout::points), 1);
    EXPECT_EQ(added.markdown(), "# A\n\n---\n\n## Title\n\n- A point\n");
    Deck front = Deck::parse("# A\n");
    EXPECT_EQ(front.addSlide(-1, DeckLayout::title), 0);
    EXPECT_EQ(front.markdown(), "# Title\n\nA line under it\n\n---\n\n# A\n");

    Deck deleted = Deck::parse("# A\n\n---\n\n# B\n");
    // The second slide becomes the first and loses its separator, since nothing stands before it
    // any more.
    deleted.deleteSlide(0);
    EXPECT_EQ(deleted.markdown(), "# B\n");
    // One slide is left, and the last slide cannot be deleted.
    deleted.deleteSlide(0);
    EXPECT_EQ(deleted.markdown(), "# B\n");

    Deck moved = Deck::parse("# A\n  ---\n# B\n  ---\n# C");
    moved.moveSlide(0, 2);
    // The separators stay between the slides and keep their indent, although the slide that had
    // none is now last.
    EXPECT_EQ(moved.markdown(), "# B\n\n  ---\n# C\n\n  ---\n\n# A");

    for (const char* text : {"# A\n---\n# B", "# A\n---\n# B\n"}) {
        // Each edit below may change which slide comes last, but whether the text ends in a line
        // feed has to stay as it was in the file.
        const bool newline = std::string_view(text).ends_with('\n');
        Deck d = Deck::parse(text);
        d.addSlide(5, DeckLayout::quote);
        EXPECT_EQ(d.markdown().ends_with('\n'), newline) << text;
        d.duplicateSlide(0);
        EXPECT_EQ(d.markdown().ends_with('\n'), newline) << text;
        d.moveSlide(0, 3);
        EXPECT_EQ(d.markdown().ends_with('\n'), newline) << text;
        d.deleteSlide(1);
        EXPECT_EQ(d.markdown().ends_with('\n'), newline) << text;
        EXPECT_EQ(Deck::parse(d.markdown()), d);
    }
}

TEST(DeckEditing, FileLinesTouchedSlidesAndSelections) {
    const Deck deck = Deck::parse("a\n---\nb");
    EXPECT_EQ(deck.fileLines(1), (std::pair<std::size_t, std::size_t>{1, 3}));
    EXPECT_EQ(deck.fileLines(7), (std::pair<std::size_t, std::size_t>{3, 3}));
    EXPECT_EQ(Deck{}.fileLines(0), (std::pair<std::size_t, std::size_t>{0, 0}));
    ArtifactChange change{UUID::random(), 1, 2, {{1, 2}}, std::nullopt};
    EXPECT_EQ(deck.slidesTouched(change), std::vector<std::int64_t>{1});
    const Deck spaced = Deck::parse("a\n\n---\nb");
    // The same range now covers the blank line before the separator, and a change there does not
    // count as touching a slide.
    EXPECT_TRUE(spaced.slidesTouched(ArtifactChange{UUID::random(), 1, 2, {{1, 2}}, std::nullopt}).empty());
    auto picked = Deck::parse("> q\n— w").selection(0, DeckBox{B::quoteBy});
    ASSERT_TRUE(picked);
    // The label counts slides from one and names the box, while the excerpt is the text of the
    // whole slide.
    EXPECT_EQ(picked->label, "Slide 1 · who");
    EXPECT_EQ(picked->excerpt, "> q\n— w");
    // The deck has two slides, so index 2 is just past the end and gives no selection.
    EXPECT_EQ(deck.selection(2, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace morvane
