#include <gtest/gtest.h>

#include "MorvaneCore/Messages/MessagesContacts.h"
#include "MorvaneCore/Messages/MessagesFormat.h"

using namespace morvane;

namespace {
// 2026-03-07 09:05 in Berlin (08:05 UTC).
const Date morning = referenceDate() + std::chrono::seconds(794'563'500);
const MessagesFormat::Names names{{"+15551234567", "Anna Berg"}};

MessagesMessage message(std::optional<std::string> text, bool attachment = false) {
    return {48213, 12, "+15551234567", false, morning, std::move(text), attachment};
}
}  // namespace

TEST(MessagesFormatPieces, TimesPeopleAndWords) {
    EXPECT_EQ(MessagesFormat::time(morning, "Europe/Berlin"), "2026-03-07 09:05");
    EXPECT_EQ(MessagesFormat::time(morning, "America/New_York"), "2026-03-07 03:05");
    EXPECT_EQ(MessagesFormat::time(morning, "Not/AZone"), "2026-03-07 08:05");
    EXPECT_EQ(MessagesFormat::day("2026-12-01", "Europe/Berlin"), referenceDate() + std::chrono::seconds(817'772'400));
    for (const char* bad : {"12/01/2026", "2026-13-01", "2026-12-1x", ""})
        EXPECT_EQ(MessagesFormat::day(bad, "UTC"), std::nullopt) << bad;

    EXPECT_EQ(MessagesFormat::person(std::nullopt, names), "?");
    EXPECT_EQ(MessagesFormat::person("+15551234567", names), "Anna Berg (+15551234567)");
    EXPECT_EQ(MessagesFormat::person("+15557654321", names), "+15557654321");

    struct Case { std::optional<std::string> text; bool attachment; std::string words; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, false, "[no text]"},
             {std::nullopt, true, "[attachment]"},
             {"ok", true, "ok [attachment]"},
             {"one\ntwo\nthree", false, "one two three"},
             {" \n \n\t", false, "[no text]"},
             {std::string(300, 'a'), false, std::string(300, 'a')},
             {std::string(301, 'a'), false, std::string(300, 'a') + "\u2026"},
             {std::string(299, 'a') + "\U0001F468\u200D\U0001F469\u200D\U0001F467x", false,
              std::string(299, 'a') + "\U0001F468\u200D\U0001F469\u200D\U0001F467\u2026"},
         })
        EXPECT_EQ(MessagesFormat::words(message(c.text, c.attachment)), c.words) << c.words;
}

TEST(MessagesFormatLines, ChatsAndMessagesInOneLineEach) {
    MessagesChat one{12, "g", std::nullopt, "+15551234567", "iMessage", {"+15551234567"}, 2, message("See you at six")};
    EXPECT_EQ(MessagesFormat::chatLine(one, names, "Europe/Berlin"),
              "c12 | Anna Berg (+15551234567) | 2 unread | 2026-03-07 09:05 Anna Berg (+15551234567): See you at six");
    MessagesMessage mine = message("On my way", true);
    mine.fromMe = true;
    MessagesChat group{40, "g2", "Climbing", "chat40", std::nullopt, {"+15551234567", "+15557654321"}, 0, mine};
    EXPECT_EQ(MessagesFormat::chatLine(group, names, "Europe/Berlin"),
              "c40 | Climbing [+15551234567, +15557654321] | 2026-03-07 09:05 me: On my way [attachment]");
    group.name = "";
    group.last.reset();
    EXPECT_EQ(MessagesFormat::chatLine(group, names, "UTC"), "c40 | Anna Berg, +15557654321");
    MessagesChat family{3, "g3", "Family", "chat3", std::nullopt, {}, 0, std::nullopt};
    EXPECT_EQ(MessagesFormat::chatLine(family, names, "UTC"), "c3 | Family []");
    family.name.reset();
    EXPECT_EQ(MessagesFormat::chatLine(family, names, "UTC"), "c3 | chat3");

    const MessagesMessage late = message("Running late");
    EXPECT_EQ(MessagesFormat::messageLine(late, names, "Europe/Berlin", true, true),
              "#48213 c12 2026-03-07 09:05 Anna Berg (+15551234567): Running late");
    EXPECT_EQ(MessagesFormat::messageLine(late, names, "UTC", false, false),
              "2026-03-07 08:05 Anna Berg (+15551234567): Running late");
    MessagesMessage loose = late;
    loose.chat.reset();
    loose.sender.reset();
    EXPECT_EQ(MessagesFormat::messageLine(loose, names, "UTC", true, true), "#48213 2026-03-07 08:05 ?: Running late");
    loose.fromMe = true;
    loose.sender = "+15551234567";
    EXPECT_EQ(MessagesFormat::messageLine(loose, names, "UTC", true, true), "#48213 2026-03-07 08:05 me: Running late");
}

TEST(MessagesContactsIndex, NamesHandlesAsTheCardsSay) {
    const std::vector<ContactCard> cards{
        {"Anna", "Berg", "", "", {"555 123 4567", "+44 20 7946 0018"}, {"Anna@Example.com"}},
        {"Ann", "Other", "", "", {"(555) 123-4567"}, {"anna@example.com"}},
        {"", "", "", "Acme Ltd", {"1234"}, {}},
        {"", "", "", "", {"+15550000000"}, {"ghost@example.com"}},
        {"", "", "Mo", "Acme", {}, {"mo@example.com"}},
    };
    EXPECT_EQ(MessagesContacts::name(cards[0]), "Anna Berg");
    EXPECT_EQ(MessagesContacts::name(cards[2]), "Acme Ltd");
    EXPECT_EQ(MessagesContacts::name(cards[4]), "Mo");
    EXPECT_EQ(MessagesContacts::name({"", "Berg", "x", "y", {}, {}}), "Berg");
    EXPECT_EQ(MessagesContacts::contact(cards[0]),
              (MacContact{"Anna Berg", {"555 123 4567", "+44 20 7946 0018", "Anna@Example.com"}}));

    const auto index = MessagesContacts::index(cards);
    const auto named = MessagesContacts::names(
        index, {"+1 (555) 123-4567", "5551234567", "ANNA@example.com", "1234", "01234", "+15550000000", "ghost@example.com",
                "442079460018"});
    EXPECT_EQ(named, (std::map<std::string, std::string, std::less<>>{
                         {"+1 (555) 123-4567", "Anna Berg"},  // the first card names a number
                         {"5551234567", "Anna Berg"},
                         {"ANNA@example.com", "Ann Other"},  // the last card names an address
                         {"1234", "Acme Ltd"},
                         {"442079460018", "Anna Berg"},
                     }));
}
