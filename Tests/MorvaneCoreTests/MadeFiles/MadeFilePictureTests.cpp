/*
 * Checks the small preview made from a file's text: a document, deck, page or sheet gives its
 * title or header and a little content, and anything else a plain file picture. The kind passed in
 * decides which reading is used, not the text. Broken or empty input still gives a picture with a
 * fallback title.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/MadeFiles/MadeFilePicture.h"

using namespace morvane;
using Picture = MadeFilePicture;

TEST(MadeFilePicture, DocsTakeTheirHeadingAndFourPlainLines) {
    struct Case { std::string text; Picture::Doc expected; };
    // A heading is the title only when it comes first; after an intro line it is ordinary text.
    // Marks are stripped, lines made of marks alone vanish, and a lone # gives an empty title, not
    // a missing one.
    for (const auto& c : std::vector<Case>{
             {"---\n\n# Plan\nFirst", {"Plan", {"First"}}},
             {"Intro line\n## Later heading\n", {std::nullopt, {"Intro line", "Later heading"}}},
             {"# T\n- [Budget](https://x.example/b) **is done**\n", {"T", {"Budget is done"}}},
             {"# T\n**\n> - * quoted `code` __bold__\n```\nx\n", {"T", {"quoted code bold", "x"}}},
             {"#\none\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n", {"", {"one", "two", "three", "four"}}},
         }) {
        EXPECT_EQ(Picture::make(ArtifactKind::doc, c.text), Picture{c.expected}) << c.text;
    }
}

TEST(MadeFilePicture, DecksPagesSheetsAndOtherFiles) {
    // A small heading above the title becomes the line over it; comments and images are skipped.
    EXPECT_EQ(Picture::make(ArtifactKind::deck, "<!-- layout: title -->\n### Q3\n# Results\n![chart](c.png)\nUp 12%\n"),
              (Picture{Picture::Deck{"Q3", "Results", "Up 12%"}}));
    // Below the title it no longer counts, and reading stops at the slide break.
    EXPECT_EQ(Picture::make(ArtifactKind::deck, "# Results\n### Late\n\n---\nNext slide text\n"),
              (Picture{Picture::Deck{std::nullopt, "Results", std::nullopt}}));
    EXPECT_EQ(Picture::make(ArtifactKind::deck, "Just words\n"), (Picture{Picture::Deck{std::nullopt, "Untitled", std::nullopt}}));

    struct Case { std::string html, title; };
    // A blank title gives way to the first heading, and an unclosed one is ignored.
    for (const auto& c : std::vector<Case>{
             {"<TITLE>  \n </Title><h1 class=a>Heading</H1>", "Heading"},
             {"<html><title>My <b>Page</b></title>", "My Page"},
             {"<p>nothing</p><title>unclosed", "Page"},
             {"", "Page"},
         })
        EXPECT_EQ(Picture::make(ArtifactKind::page, c.html), (Picture{Picture::Page{c.title}})) << c.html;

    std::string rows = "Name,Count\n";
    for (int i = 0; i < 20; ++i) rows += "r" + std::to_string(i) + "," + std::to_string(i) + "\n";
    auto sheet = std::get<Picture::Sheet>(Picture::make(ArtifactKind::sheet, rows).value);
    EXPECT_EQ(sheet.header, (std::vector<std::string>{"Name", "Count"}));
    ASSERT_EQ(sheet.rows.size(), 6u);
    EXPECT_EQ(sheet.rows[5], (std::vector<std::string>{"r5", "5"}));
    auto ragged = std::get<Picture::Sheet>(Picture::make(ArtifactKind::sheet, "a\nb,c,d\n").value);
    // The header is padded to the widest row, here three cells.
    EXPECT_EQ(ragged.header, (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(ragged.rows.size(), 1u);

    EXPECT_EQ(Picture::make(std::nullopt, "# Looks like a doc"), Picture{Picture::File{}});

    // The start of a file never ends inside a character.
    std::string long_(Picture::readLimit - 1, 'a');
    // Each of these letters takes two bytes in UTF-8, so the limit falls in the middle of the
    // first one and the cut moves back a byte.
    long_ += "\u00E9\u00E9";
    EXPECT_EQ(Picture::start(long_).size(), Picture::readLimit - 1);
    EXPECT_EQ(Picture::start("short"), "short");
}
