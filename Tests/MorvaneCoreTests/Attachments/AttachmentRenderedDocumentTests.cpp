/*
 * Checks how documents that WebKit renders become attachment content. A file name first gives a
 * MIME type, the JSON sent back is decoded strictly into a Render, and content() then turns its
 * tables, slides or text into sections, in that order of preference. A second form of content()
 * takes pages already read from a printout and keeps them as pages or renames them as slides,
 * depending on the file name. When neither form finds text, both answer with the same note and no
 * sections.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Attachments/AttachmentRenderedDocument.h"

using namespace morvane;
namespace R = AttachmentRenderedDocument;
using Role = AttachmentSection::Role;

TEST(AttachmentRenderedDocument, MimeTypesByExtension) {
    // The extension is matched in any letter case.
    EXPECT_EQ(R::mimeType("Budget.XLS"), "application/vnd.ms-excel");
    EXPECT_EQ(R::mimeType("old.doc"), "application/msword");
    EXPECT_EQ(R::mimeType("Deck.Key"), "application/vnd.apple.keynote");
    // Extensions must match whole, so docx doesn't pass as doc; a name without a dot has none.
    EXPECT_EQ(R::mimeType("notes.docx"), std::nullopt);
    EXPECT_EQ(R::mimeType("pages"), std::nullopt);
}

TEST(AttachmentRenderedDocument, RendersDecodeStrictlyAndWriteNoAbsentOutline) {
    auto render = R::decode(R"({"text":"Hi","tables":[{"name":"Q1","rows":[["a","b"]]}],"slides":[]})");
    ASSERT_TRUE(render);
    EXPECT_EQ(render->tables.at(0).rows, (std::vector<std::vector<std::string>>{{"a", "b"}}));
    EXPECT_EQ(render->outline, std::nullopt);
    // An absent outline is left out when written, not stored as null.
    EXPECT_FALSE(Json(*render).contains("outline"));
    EXPECT_EQ(Json(*render).get<R::Render>(), *render);
    // In turn: slides missing, text of the wrong type, a table without a name, an outline that
    // isn't a string, and no JSON at all. One bad field rejects the whole render.
    for (const char* broken : {R"({"text":"Hi","tables":[]})", R"({"text":1,"tables":[],"slides":[]})",
                               R"({"text":"","tables":[{"rows":[]}],"slides":[]})", R"({"text":"","tables":[],"slides":[],"outline":3})",
                               "not json"})
        EXPECT_EQ(R::decode(broken), std::nullopt) << broken;
}

TEST(AttachmentRenderedDocument, WorkbooksNameTheSheetsTheyCouldNotReach) {
    // The second sheet has a single blank cell, so it counts as not reached, and lacking a name it
    // is called Sheet 2 after its position.
    const R::Render two{"", {{"Q1", {{"Region", "Sales"}, {"North", "4"}}}, {"", {{"", ""}}}}, {}, std::nullopt};
    const auto content = R::content(two, "Budget.xls");
    ASSERT_EQ(content.sections.size(), 1u);
    EXPECT_EQ(content.sections[0], AttachmentSection(Role::sheet, "Q1", std::nullopt, "", AttachmentTable{two.tables[0].rows}));
    EXPECT_EQ(content.note, "Only the first sheet could be read: WebKit on this iPad shows a workbook one sheet at a time and "
                            "doesn’t reach Sheet 2.");
    EXPECT_EQ(content.metadataValue("Sheets"), "2");

    // Sheets without rows and sheets with only blank cells are both reported as missed. One sheet
    // with text is enough for the slides to be ignored.
    const R::Render four{"", {{"A", {}}, {"Main", {{"x"}}}, {"B", {{""}}}, {"C", {}}}, {"ignored"}, std::nullopt};
    EXPECT_TRUE(R::content(four, "b.numbers").note->ends_with("doesn’t reach A, B and C."));
    EXPECT_EQ(R::content(four, "b.numbers").metadataValue("Sheets"), "4");
}

TEST(AttachmentRenderedDocument, SlidesThenTextThenNothing) {
    const std::string none = "WebKit showed this document but found no text in it.";
    // The blank table is passed over and the slides win over the text. The empty second slide
    // keeps its place, so Three is still slide 3.
    auto slides = R::content(R::Render{"all the text", {{"", {{""}}}}, {" One \n", "", "Three"}, std::nullopt}, "deck.ppt");
    ASSERT_EQ(slides.sections.size(), 3u);
    EXPECT_EQ(slides.sections[0], AttachmentSection(Role::slide, "Slide 1", 1, "One"));
    EXPECT_EQ(slides.sections[1].text, "");
    EXPECT_EQ(slides.metadataValue("Slides"), "3");
    EXPECT_EQ(slides.note, std::nullopt);

    struct Case { R::Render render; std::optional<std::string> text; };
    // In the first case blank slides and a blank table are present, and the body text isn't used
    // in their place. In the last, only the ends are trimmed: the blank line inside the letter
    // stays, and the outline doesn't show up.
    for (const auto& c : std::vector<Case>{
             {{"Body text", {{"T", {{""}}}}, {" ", "\n"}, std::nullopt}, std::nullopt},
             {{" \n\t ", {}, {}, std::nullopt}, std::nullopt},
             {{"\n Dear Ada,\n\nThanks. \n", {{"", {}}}, {}, "BODY 800x600\n"}, "Dear Ada,\n\nThanks."},
         }) {
        const auto content = R::content(c.render, "letter.doc");
        if (c.text) {
            EXPECT_EQ(content, AttachmentContent({AttachmentSection(Role::text, "Document", std::nullopt, *c.text)}));
        } else {
            EXPECT_EQ(content, AttachmentContent({}, {}, none)) << c.render.text;
        }
    }
}

TEST(AttachmentRenderedDocument, PrintedPagesStayPagesOrBecomeSlides) {
    // The picture sits between the pages to show that other sections are dropped before pages are
    // numbered as slides.
    AttachmentSection picture(Role::image, "Picture 1");
    const AttachmentContent printed({AttachmentSection(Role::page, "Page 1", 1, "Intro", std::nullopt, "n1"), picture,
                                     AttachmentSection(Role::page, "Page 2", 2, "Middle"), AttachmentSection(Role::page, "Page 3", 3, "End")},
                                    {{"Pages", "9"}}, "Only the first 3 pages were read.");
    const auto keynote = R::content(printed, "Talk.KEY");
    ASSERT_EQ(keynote.sections.size(), 3u);
    EXPECT_EQ(keynote.sections[0], AttachmentSection(Role::slide, "Slide 1", 1, "Intro", std::nullopt, "n1"));
    EXPECT_EQ(keynote.sections[2].name, "Slide 3");
    // The count is that of the pages kept, 3, and replaces the 9 that came in.
    EXPECT_EQ(keynote.metadata, (std::vector<AttachmentContent::Field>{{"Slides", "3"}}));
    EXPECT_EQ(keynote.note, printed.note);
    const auto pages = R::content(printed, "Essay.pages");
    // Index 1 matches index 2 of the input because the picture is gone.
    EXPECT_EQ(pages.sections[1], printed.sections[2]);
    EXPECT_EQ(pages.metadata, (std::vector<AttachmentContent::Field>{{"Pages", "3"}}));

    // The text section's words don't count, since only page sections are looked at and the one
    // page is blank.
    const AttachmentContent blank({AttachmentSection(Role::page, "Page 1", 1, " \n"), AttachmentSection(Role::text, "x", std::nullopt, "words")});
    EXPECT_EQ(R::content(blank, "a.key"), AttachmentContent({}, {}, "WebKit showed this document but found no text in it."));
}
