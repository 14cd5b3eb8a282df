/*
 * Checks how small pictures are made from PDF pages, images and text files, and how finished ones
 * are cached. The first test calls the static functions, which work on a path and a width. The
 * second goes through look(), which reuses a result until the file or the requested width changes.
 */
#include <filesystem>
#include <fstream>

#include <glib.h>
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Agent/MacMadeFilePictures.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

// The macro must expand to a string literal that names the fixtures folder.
const std::filesystem::path fixtures = std::filesystem::path(MORVANE_FIXTURES_DIR) / "pictures";

TEST(MadeFilePictures, FirstPagesPicturesAndTextPictures) {
    auto page = MacMadeFilePictures::firstPage(fixtures / "text-layer.pdf", 200);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 200);
    EXPECT_GT(page->height, 200);  // an upright page
    // Four bytes for each pixel, with no padding at the end of a row.
    EXPECT_EQ(page->rgba.size(), std::size_t(page->width) * page->height * 4);
    // Printed text leaves dark pixels on the white page.
    bool dark = false;
    // Steps over whole pixels and reads the first byte of each; a value under 100 out of 255
    // counts as dark.
    for (std::size_t i = 0; i < page->rgba.size(); i += 4) dark = dark || page->rgba[i] < 100;
    EXPECT_TRUE(dark);

    auto shot = MacMadeFilePictures::picture(fixtures / "printed.png", 120);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 120);
    // 1170 times 120 / 827 is 169.8, which rounds to 170.
    EXPECT_EQ(shot->height, 170);  // 827 by 1170, scaled
    // A small picture is never blown up.
    EXPECT_EQ(MacMadeFilePictures::picture(fixtures / "printed.png", 5000)->width, 827);

    const test::ScratchFolder folderScratch("made-pictures");
    const std::filesystem::path& folder = folderScratch.folder;
    ASSERT_TRUE(writeFileAtomically(folder / "notes.md", "# Plan\nFirst step\n"));
    ASSERT_TRUE(writeFileAtomically(folder / "fake.pdf", "not a pdf"));
    // The heading becomes the title without its mark, and the next line becomes the body.
    EXPECT_EQ(MacMadeFilePictures::make(folder / "notes.md", "notes.md", 200).picture,
              (MadeFilePicture{MadeFilePicture::Doc{"Plan", {"First step"}}}));
    // The name says PDF but the content isn't one. That gives the same empty look as a missing
    // file, not an error.
    EXPECT_EQ(MacMadeFilePictures::make(folder / "fake.pdf", "fake.pdf", 200), MadeFileLook{});
    EXPECT_EQ(MacMadeFilePictures::make(folder / "gone.png", "gone.png", 200), MadeFileLook{});
}

TEST(MadeFilePictures, LooksAreKeptUntilTheFileChanges) {
    const test::ScratchFolder folderScratch("made-pictures");
    const std::filesystem::path& folder = folderScratch.folder;
    const auto doc = folder / "v1" / "plan.md";
    std::filesystem::create_directories(doc.parent_path());
    ASSERT_TRUE(writeFileAtomically(doc, "# One\n"));
    auto pictures = MacMadeFilePictures::create();
    auto first = test::runTask(pictures->look(doc, "plan.md", 200));
    auto again = test::runTask(pictures->look(doc, "plan.md", 200));
    ASSERT_TRUE(first && again);
    // Comparing pointers shows that the second look is the very same object, and made() confirms
    // that the work was done once.
    EXPECT_EQ(first->get(), again->get());
    EXPECT_EQ(pictures->made(), 1u);

    // Edited in place: a new size or time makes it afresh.
    ASSERT_TRUE(writeFileAtomically(doc, "# Two, longer\n"));
    // The text grew from 6 to 14 bytes, so the change is noticed even if both writes fall within
    // one tick of the file clock.
    auto edited = test::runTask(pictures->look(doc, "plan.md", 200));
    ASSERT_TRUE(edited);
    EXPECT_EQ(std::get<MadeFilePicture::Doc>((*edited)->picture.value).title, "Two, longer");
    // The new look took the place of the old one, so edits don't pile up entries.
    EXPECT_EQ(pictures->cached(), 1u);

    // The width is part of the key, so each round asks for another look of the same file. With
    // more widths than the cache may hold, older entries have to go.
    for (int i = 0; i < int(MacMadeFilePictures::cacheLimit) + 5; ++i) test::runTask(pictures->look(doc, "plan.md", i + 1));
    EXPECT_EQ(pictures->cached(), MacMadeFilePictures::cacheLimit);
}

}  // namespace
}  // namespace morvane
