/*
 * Checks the rules behind the agent panel: how a question from another chat draws attention, how
 * the chat and files pages swipe and fill their menus, and what the session, delete and version
 * texts say. Most calls are plain functions of their arguments. Two small helpers remember earlier
 * updates, one the questions already seen and one the chat last shown, so the order of their calls
 * in a test matters.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "MorvaneCore/Agent/AgentPanelPages.h"
#include "MorvaneCore/Agent/AgentSessionInfo.h"
#include "MorvaneCore/Agent/MobileAgentAsk.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using Peek = MobileAgentAskPeek;

TEST(TranscriptPanelRules, AnAskDrawsAttentionOnce) {
    const UUID shown = UUID::random(), other = UUID::random(), tab = UUID::random();
    Peek peek;
    const Peek::Ask a{other, tab, UUID::random()}, b{other, tab, UUID::random()}, mine{shown, UUID::random(), UUID::random()},
        tabless{other, std::nullopt, UUID::random()};
    // Two questions on one tab give that tab once. The one in the shown chat and the one without a
    // tab draw no attention, but all four are remembered as seen.
    EXPECT_EQ(peek.update({a, b, mine, tabless}, shown, false), (Peek::Action{Peek::Action::Kind::peek, {tab}}));
    EXPECT_EQ(peek.seen.size(), 4u);
    EXPECT_EQ(peek.update({a, b}, shown, true), Peek::Action::none());
    // An empty update makes the helper forget earlier questions, so the same question a counts as
    // new in the next call.
    EXPECT_EQ(peek.update({}, shown, true), Peek::Action::none());
    EXPECT_EQ(peek.update({a}, std::nullopt, true), (Peek::Action{Peek::Action::Kind::pulse, {tab}}));  // gone and back is new

    const UUID x = UUID::random(), y = UUID::random();
    EXPECT_EQ(Peek::joined({x}, {y, x}), (std::vector<UUID>{x, y}));
    const auto t0 = std::chrono::steady_clock::now();
    // The peek lasts less than three seconds: 2,900 ms is still out, 3 s is not. The last argument
    // holds it out regardless of time.
    EXPECT_TRUE(Peek::staysOut(t0, t0 + 2900ms, false));
    EXPECT_FALSE(Peek::staysOut(t0, t0 + 3s, false));
    EXPECT_TRUE(Peek::staysOut(t0, t0 + 10s, true));
    EXPECT_EQ(Peek::announcement({""}), "A tab needs you");
    EXPECT_EQ(Peek::announcement({"Mail", "Shop"}), "Mail and Shop need you");
    EXPECT_EQ(Peek::announcement({"A", "B", "C"}), "A, B and C need you");
    EXPECT_EQ(Peek::announcement({}), "");
    EXPECT_FALSE(MobileAgentAsk::takesPanel(x, std::nullopt));
    // The card belongs to the shown chat, so another chat's question gives none when no chat is
    // shown.
    EXPECT_EQ(MobileAgentAsk::cardChat(std::nullopt, {x}), std::nullopt);
    EXPECT_EQ(MobileAgentAsk::cardChat(x, {x}), x);
}

TEST(TranscriptPanelRules, PanelPagesSwipeAndMenus) {
    using enum AgentPanelPage;
    using namespace AgentPanelPages;
    // With a width of 300 a drag of 100 stays and 151, just over half, turns the page. The third
    // argument can turn it too, above 300 but not at 300. Movement away from the other page
    // changes nothing, however strong.
    EXPECT_EQ(afterSwipe(chat, 100, 0, 300, true), chat);
    EXPECT_EQ(afterSwipe(chat, 151, 0, 300, true), files);
    EXPECT_EQ(afterSwipe(chat, 10, 301, 300, true), files);
    EXPECT_EQ(afterSwipe(chat, 10, 300, 300, true), chat);
    EXPECT_EQ(afterSwipe(chat, -200, -900, 300, true), chat);
    EXPECT_EQ(afterSwipe(files, -151, 0, 300, true), chat);
    // Without files there is just one page, so even a swipe of zero falls back to chat.
    EXPECT_EQ(afterSwipe(files, 0, 0, 300, false), chat);
    EXPECT_DOUBLE_EQ(dragOffset(chat, 300, 300, true), 300);
    // Past the end the page follows with resistance: of 350, the first 300 count in full and the
    // remaining 50 move it only 25.19. The same damping applies in the wrong direction, and in
    // both directions when there are no files.
    EXPECT_NEAR(dragOffset(chat, 350, 300, true), 325.19, 0.01);
    EXPECT_NEAR(dragOffset(chat, -50, 300, true), -25.19, 0.01);
    EXPECT_NEAR(dragOffset(chat, 50, 300, false), 25.19, 0.01);
    EXPECT_EQ(shown(files, false), chat);
    EXPECT_EQ(toggled(chat, false), std::nullopt);
    EXPECT_EQ(agentPanelPageFromRaw("files"), files);
    EXPECT_EQ(agentPanelPageFromRaw("Files"), std::nullopt);
    EXPECT_EQ(announcement(files), "Files, page 2 of 2");

    using Item = AgentPanelMenuItem;
    EXPECT_EQ(AgentPanelHeader::menu(chat, false), (std::vector<Item>{Item::newChat, Item::sessionInfo, Item::openInLibrary}));
    EXPECT_EQ(AgentPanelHeader::menu(files, true)[1], Item::showChat);
    // Showing the chat and showing the files share one shortcut action, so the same keys switch
    // both ways.
    EXPECT_EQ(shortcut(Item::showChat), MobileShortcuts::Action::showFiles);
    EXPECT_EQ(AgentPanelHeader::dots(false, chat), std::nullopt);
    EXPECT_EQ(AgentPanelHeader::dots(true, files)->lights(), (std::array<bool, 2>{true, false}));
    EXPECT_FALSE(MobileAgentPill::shows(true, true));

    AgentPanelHeader::FirstFile first;
    const UUID c = UUID::random(), d = UUID::random();
    // Reports true only when a chat seen without files gets one. Chat c goes from false to true
    // and fires once; d has a file at its first update, so nothing new happened.
    EXPECT_FALSE(first.update(c, false));
    EXPECT_TRUE(first.update(c, true));
    EXPECT_FALSE(first.update(c, true));
    EXPECT_FALSE(first.update(d, true));  // already holding a file when first shown
    EXPECT_FALSE(first.update(d, true));
}

TEST(TranscriptPanelRules, SessionStartAndDeleteTexts) {
    // A fixed zone keeps day boundaries the same on any machine. The instant is about 08:13 in
    // Berlin, so one hour earlier is still the same day.
    const auto calendar = Calendar::inTimeZone("Europe/Berlin");
    const Date now = dateFromReferenceSeconds(800000000);  // a Saturday morning in Berlin
    const auto at = [&](double hoursBefore) { return now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(hoursBefore * 3600)); };
    EXPECT_TRUE(AgentSessionInfo::started(at(1), now, std::nullopt, calendar, "en_GB").starts_with("Started today at "));
    // Going back a calendar day, not 24 hours, stays right across clock changes. The blank name
    // must count as no name and leave no separator behind.
    const std::string yesterday = AgentSessionInfo::started(calendar.adding(-1, now), now, "  ", calendar, "en_GB");
    EXPECT_TRUE(yesterday.starts_with("Started yesterday at ")) << yesterday;
    EXPECT_EQ(yesterday.find("\u00B7"), std::string::npos);
    // Five days before Saturday is Monday, still named by weekday. Six days back the text no
    // longer uses a day name, which the search for "day at" below would find in "Sunday at".
    EXPECT_EQ(AgentSessionInfo::started(at(5 * 24), now, "Work", calendar, "en_GB").substr(0, 15), "Started Monday ");
    const std::string old = AgentSessionInfo::started(at(6 * 24), now, std::nullopt, calendar, "en_GB");
    EXPECT_EQ(old.find("day at"), std::string::npos) << old;
    EXPECT_TRUE(AgentSessionInfo::started(at(1), now, "Work", calendar, "en_GB").ends_with(" \u00B7 Work"));

    using Choice = ChatDeleteDialog::Choice;
    EXPECT_EQ(ChatDeleteDialog::title("Trip"), "Delete \u201CTrip\u201D?");
    EXPECT_EQ(ChatDeleteDialog::plain().message(), "The chat goes from Morvane on this iPad.");
    EXPECT_EQ(ChatDeleteDialog::withFiles({"a.pdf", "b.xlsx"}).message(), "a.pdf and b.xlsx go with it. Copies you saved to Files stay.");
    EXPECT_EQ(ChatDeleteDialog::withFiles({"a", "b", "c"}).message(), "a, b and c go with it. Copies you saved to Files stay.");
    EXPECT_EQ(ChatDeleteDialog::plain().message(std::nullopt), ChatDeleteDialog::plain().message());
    EXPECT_EQ(ChatDeleteDialog::plain().choices(), (std::vector<Choice>{Choice::delete_, Choice::cancel}));
    EXPECT_EQ(ChatDeleteDialog::withFiles({"a"}).label(Choice::delete_), "Delete chat and files");
    EXPECT_EQ(ChatDeleteDialog::plain().label(Choice::delete_), "Delete chat");
    EXPECT_TRUE(ChatDeleteDialog::isDestructive(Choice::delete_));
    EXPECT_FALSE(ChatDeleteDialog::isDestructive(Choice::cancel));
}

// The files page lists a made file's usable versions newest first: the kept one as Latest,
// version 1 as First version, the rest by number, each with its note.
TEST(TranscriptPanelRules, FilesPageVersionList) {
    auto version = [](std::int64_t number, MadeFileState state, std::int64_t size, std::optional<std::string> note = std::nullopt) {
        MadeFileVersion v;
        v.number = number;
        v.state = state;
        v.size = size;
        v.note = std::move(note);
        return v;
    };
    using FilesPageMenu::Version;
    MadeFile file;
    // A stopped version with content is usable, so 3 with 20 bytes becomes Latest, while the empty
    // stopped 4 and the failed 5 are left out.
    file.versions = {version(5, MadeFileState::failed, 0), version(4, MadeFileState::stopped, 0), version(3, MadeFileState::stopped, 20),
                     version(2, MadeFileState::done, 30, "shorter"), version(1, MadeFileState::done, 10)};
    EXPECT_EQ(FilesPageMenu::versions(file), (std::vector<Version>{{3, "Latest", true}, {2, "Version 2 \u00B7 shorter", false},
                                                                   {1, "First version", false}}));
    // A file with a single version offers no list, as there is nothing to choose between.
    file.versions = {version(1, MadeFileState::done, 10)};
    EXPECT_TRUE(FilesPageMenu::versions(file).empty());
    // Here version 1 is listed although it is the only usable one, because a newer one is being
    // written. Latest takes priority over First version.
    file.versions = {version(2, MadeFileState::writing, 0), version(1, MadeFileState::done, 10)};
    EXPECT_EQ(FilesPageMenu::versions(file), (std::vector<Version>{{1, "Latest", true}}));
    file.versions = {version(2, MadeFileState::failed, 0), version(1, MadeFileState::writing, 0)};
    EXPECT_TRUE(FilesPageMenu::versions(file).empty());
}

}  // namespace
}  // namespace morvane
