/*
 * Checks the flash shown after copying a link by building labels directly and reading back their
 * child texts, then samples the shake curve numerically, with no window or running animation
 * involved.
 */
#include <cmath>

#include <gtkmm.h>

#include "MorvaneMac/UI/CopyLink/PadLinkFlashLabel.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"

namespace morvane::test {
namespace {

// Registered during static initialization, so GoogleTest sets it up before the first test creates
// a widget; GoogleTest owns and deletes it.
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// Looks at direct children only, in display order, so an exact match also proves that no further
// label is there.
std::vector<std::string> texts(Gtk::Widget& row) {
    std::vector<std::string> list;
    for (auto* child = row.get_first_child(); child; child = child->get_next_sibling())
        if (auto* label = dynamic_cast<Gtk::Label*>(child)) list.push_back(label->get_text());
    return list;
}

TEST(PadLinkFlashLabel, ShowsTheCopiedAddressOrThatThereWasNothing) {
    Gdk::RGBA ink("#2A1E33");
    PadLinkFlashLabel copied(MacLinkFlash{UUID::random(), true, "example.com/a?b=1"}, ink, false, true);
    EXPECT_EQ(texts(copied), (std::vector<std::string>{"Link copied", "example.com/a?b=1", "Ctrl+Shift+C"}));
    EXPECT_EQ(copied.address().get_ellipsize(), Pango::EllipsizeMode::MIDDLE);
    EXPECT_EQ(copied.title().get_ellipsize(), Pango::EllipsizeMode::NONE);
    PadLinkFlashLabel withoutKey(MacLinkFlash{UUID::random(), true, "example.com"}, ink, true, false);
    EXPECT_EQ(texts(withoutKey), (std::vector<std::string>{"Link copied", "example.com"}));
    // The last argument is true here too, yet no key hint appears when nothing was copied.
    PadLinkFlashLabel nothing(MacLinkFlash{UUID::random(), false, ""}, ink, false, true);
    EXPECT_EQ(texts(nothing), std::vector<std::string>{"No link to copy"});
    auto green = PadLinkFlashLabel::green(true);
    // Colour channels are stored as floats, so 0.86 is not exact.
    EXPECT_NEAR(green.get_green(), 0.86, 1e-6);
}

TEST(PadShake, SwingsThreeTimesAndComesBackToRest) {
    for (double n : {0.0, 1.0, 2.0, 7.0}) EXPECT_NEAR(PadShake::offset(n), 0, 1e-9);
    EXPECT_NEAR(PadShake::offset(1.0 / 12), 6, 1e-9);
    EXPECT_NEAR(PadShake::offset(3.0 / 12), -6, 1e-9);
    int crossings = 0;
    // Starts past the zero at 0; the sign flips near 1/6, 2/6, 3/6, 4/6 and 5/6.
    for (int i = 1; i < 1000; ++i)
        if (std::signbit(PadShake::offset(i / 1000.0)) != std::signbit(PadShake::offset((i + 1) / 1000.0))) ++crossings;
    EXPECT_EQ(crossings, 5);  // three swings each way, within one sweep
}

}  // namespace
}  // namespace morvane::test
