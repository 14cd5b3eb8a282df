/*
 * Checks the wording and queueing of permission requests, whose kinds arrive as bits of one mask.
 * PermissionPrompt turns an origin and a mask into the question, message and symbol of the prompt.
 * PermissionAsk decides whether a request has to wait and words the trace lines from its arrival
 * to its outcome. AudioServiceWake compares the audio service's process number before and after a
 * sleep. The functions get what they need as arguments, so no order of calls matters.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/PermissionPrompt.h"

using namespace morvane;
namespace Prompt = PermissionPrompt;
namespace Ask = PermissionAsk;

TEST(PermissionPrompt, QuestionsMessagesAndSymbols) {
    const std::string origin = "https://meet.example.com";
    struct Case { std::uint64_t kinds; std::string question, message, symbol; };
    // In the question, camera, microphone and location share one "access your" and are joined by
    // commas alone, so 0x3 gives "your camera, microphone" where the message says "camera and
    // microphone". Other kinds follow as phrases of their own, with "and" before the last. A bit
    // without a wording, such as 0x10, reads "a browser permission" alone and "another browser
    // permission" beside named ones; an empty mask reads like the former.
    for (const auto& c : std::vector<Case>{
             {0x3, "Allow meet.example.com to access your camera, microphone?",
              "https://meet.example.com wants to use your camera and microphone", "camera.fill"},
             {0x7, "Allow meet.example.com to access your camera, microphone, location?",
              "https://meet.example.com wants to use your camera, microphone and location", "camera.fill"},
             {0x8 | 0x2000, "Allow meet.example.com to show notifications and control and reprogram your MIDI devices?",
              "https://meet.example.com wants to show notifications and control and reprogram your MIDI devices", "bell.fill"},
             {0x10, "Allow meet.example.com to use a browser permission?", "https://meet.example.com is asking for a browser permission",
              "hand.raised.fill"},
             {0, "Allow meet.example.com to use a browser permission?", "https://meet.example.com is asking for a browser permission",
              "hand.raised.fill"},
             {0x10 | 0x8, "Allow meet.example.com to show notifications and use another browser permission?",
              "https://meet.example.com wants to show notifications and use another browser permission", "bell.fill"},
             {0x2 | 0x80 | 0x10000000,
              "Allow meet.example.com to access your microphone, access other devices on your local network and sign you in automatically?",
              "https://meet.example.com wants to use your microphone, access other devices on your local network and sign you in "
              "automatically",
              "mic.fill"},
             {0x20 | 0x2000, "Allow meet.example.com to see text and images copied to the clipboard and control and reprogram your "
                             "MIDI devices?",
              "https://meet.example.com wants to see text and images copied to the clipboard and control and reprogram your MIDI devices",
              "pianokeys"},
         }) {
        EXPECT_EQ(Prompt::question(origin, c.kinds), c.question) << c.kinds;
        // The message keeps the whole origin, while the question shows only its host.
        EXPECT_EQ(Prompt::message(origin, c.kinds), c.message) << c.kinds;
        // One symbol stands for the whole mask, and it need not belong to the first phrase: 0x20 |
        // 0x2000 speaks of the clipboard first but shows the piano keys.
        EXPECT_EQ(Prompt::symbol(c.kinds), c.symbol) << c.kinds;
    }
    // A fatal check, because indexing and back() below would be undefined on a shorter table. The
    // order of the table is pinned too, by its ninth entry and its last.
    ASSERT_EQ(Prompt::requests().size(), 25u);
    EXPECT_EQ(Prompt::requests()[8].wants, "know when you're actively using this device");
    EXPECT_EQ(Prompt::requests().back().kind, 0x10000000u);
    EXPECT_EQ(Prompt::symbol(0x80 | 0x40), "network");
    EXPECT_EQ(Prompt::symbol(0x4), "location.fill");

    // The port stays, since it is part of what tells two origins apart; the scheme and a closing
    // slash go.
    EXPECT_EQ(Prompt::host("https://meet.example.com:8443"), "meet.example.com:8443");
    EXPECT_EQ(Prompt::host("https://meet.example.com/"), "meet.example.com");
    EXPECT_EQ(Prompt::host("meet.example.com/"), "meet.example.com");
    // Without its scheme and slash nothing would be left to show, so the scheme stays.
    EXPECT_EQ(Prompt::host("file:///"), "file://");
}

TEST(PermissionAsk, WaitingAndTraceLines) {
    // Only a request whose tab is in front, with no other sheet open, goes ahead at once.
    EXPECT_FALSE(Ask::waits(true, false));
    EXPECT_TRUE(Ask::waits(true, true));
    EXPECT_TRUE(Ask::waits(false, false));
    EXPECT_TRUE(Ask::waits(false, true));
    EXPECT_TRUE(Ask::stepsAside(false));
    EXPECT_FALSE(Ask::stepsAside(true));

    EXPECT_EQ(Ask::kindNames(0x3), "camera and microphone");
    // The trace has fewer names than the prompt: 0x2000 has a phrase there, but here it is given
    // as bits in hexadecimal so that nothing asked for is lost.
    EXPECT_EQ(Ask::kindNames(0x2001), "camera and permission bits 0x2000");
    EXPECT_EQ(Ask::kindNames(0), "a permission");
    EXPECT_EQ(Ask::kindNames(0x10), "permission bits 0x10");
    EXPECT_EQ(Ask::kindNames(0xC), "location and notifications");

    const std::string origin = "https://meet.example.com:8443/room";
    using A = Ask::DeviceAccess;
    // The host stands here without its port, unlike in Prompt::host. A request without a tab asks
    // at once although the in-front flag is false. Only the camera was asked for, so the
    // microphone is not mentioned.
    EXPECT_EQ(Ask::requestLine(origin, 0x1, std::nullopt, false, false, A::denied, std::nullopt),
              "permission: meet.example.com wants camera (no tab; system camera: denied) \u2192 asks");
    EXPECT_EQ(Ask::requestLine(origin, 0x3, "3", true, true, A::allowed, A::notAsked),
              "permission: meet.example.com wants camera and microphone (tab 3, in front; system camera: allowed, microphone: "
              "not asked yet) \u2192 waits for the sheet before it");
    // The tab is behind and a sheet is open as well; the line gives the tab as the reason.
    EXPECT_EQ(Ask::requestLine(origin, 0x8, "Mail", false, true, A::denied, A::restricted),
              "permission: meet.example.com wants notifications (tab Mail, behind) \u2192 waits for its tab")
        << "authorisations of devices not asked for add nothing";
    EXPECT_EQ(Ask::shownLine("meet", 0x8), "permission: meet wants notifications \u2192 asks now");
    EXPECT_EQ(Ask::asideLine("https:///x", 0x8), "permission: https:///x wants notifications \u2192 waits for its tab again");
    EXPECT_EQ(Ask::outcomeLine(origin, 0x2, Ask::Outcome::tabGone), "permission: meet.example.com microphone: dropped, its tab closed");
    EXPECT_EQ(Ask::outcomeLine(origin, 0, Ask::Outcome::withdrawn), "permission: meet.example.com a permission: withdrawn by the page");
}

TEST(AudioServiceWake, LinesAcrossASleep) {
    EXPECT_EQ(AudioServiceWake::sleepLine(42), "the computer sleeps; audio service: pid 42");
    EXPECT_EQ(AudioServiceWake::sleepLine(std::nullopt), "the computer sleeps; audio service: not running");
    struct Case { std::optional<std::int32_t> before, now; std::string line; };
    // Only the two process numbers are compared: equal means it lived through the sleep, different
    // means a restart, and a number on one side only means it started or ended meanwhile.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, std::nullopt, "audio service: not running"},
             {std::nullopt, 7, "audio service: started while the computer slept (pid 7)"},
             {5, std::nullopt, "audio service: ended while the computer slept (pid 5); Chromium starts it on the next sound"},
             {5, 5, "audio service: alive across the sleep (pid 5)"},
             {5, 9, "audio service: restarted while the computer slept (pid 5 \u2192 9)"},
         })
        EXPECT_EQ(AudioServiceWake::line(c.before, c.now), c.line);
}
