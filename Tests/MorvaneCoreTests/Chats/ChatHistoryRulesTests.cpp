/*
 * Checks the text rules of the chat history: the row menu and its renaming, the search, the
 * relative times and the subtitle under a chat. These are plain functions of their arguments; the
 * current time is passed in, so the results don't depend on the clock. The subtitle builds on the
 * same time phrases when a chat isn't working.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/ChatHistoryRowMenu.h"
#include "MorvaneCore/Chats/MobileChatHistory.h"

using namespace morvane;
using namespace std::chrono;

TEST(ChatHistoryRowMenu, ItemsInOrderWithTheirTitlesSymbolsAndRawValues) {
    using I = ChatHistoryRowMenu::Item;
    EXPECT_EQ(ChatHistoryRowMenu::items, (std::array<I, 3>{I::rename, I::sessionInfo, I::openInLibrary}));
    std::vector<std::string> shown;
    for (auto item : ChatHistoryRowMenu::items) {
        shown.push_back(std::string(ChatHistoryRowMenu::title(item)) + "/" + std::string(ChatHistoryRowMenu::symbol(item)));
        // The raw value must lead back to the same item. The lookup is exact, so the loop at the
        // end of this test gets nothing for a title, another case or a trailing space.
        EXPECT_EQ(ChatHistoryRowMenu::itemFromRaw(ChatHistoryRowMenu::rawValue(item)), item);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Rename/pencil", "Session info/info.circle", "Open in Library/books.vertical"}));
    for (const char* other : {"", "Rename", "session_info", "openinlibrary", "rename "}) EXPECT_EQ(ChatHistoryRowMenu::itemFromRaw(other), std::nullopt) << other;
}

TEST(ChatHistoryRowMenu, RenamedJoinsLinesTrimsCutsAt80AndKeepsAnUnchangedTitle) {
    const std::string hundred(100, 'a');
    struct Case {
        std::string typed, old;
        std::optional<std::string> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"  Trip\nplans  ", "x", "Trip plans"},
             {"Trip\r\nplans", "x", "Trip  plans"},
             {"a\vb\fc\u0085d\u2028e\u2029f", "x", "a b c d e f"},
             {"\n  Lyon \t", "x", "Lyon"},
             {"\u00A0\u3000Lyon\u2003", "x", "Lyon"},
             {hundred, "x", std::string(80, 'a')},
             // Cut at 80 characters, then trimmed again.
             {std::string(79, 'b') + "  tail", "x", std::string(79, 'b')},
             // Characters, not bytes: 85 flags keep 80.
             {[] { std::string s; for (int i = 0; i < 85; ++i) s += "\U0001F1EB\U0001F1F7"; return s; }(), "x",
              [] { std::string s; for (int i = 0; i < 80; ++i) s += "\U0001F1EB\U0001F1F7"; return s; }()},
             {"Old", "Old", std::nullopt},
             {"  Old \n", "Old", std::nullopt},
             {"Caf\u00E9", "Cafe\u0301", std::nullopt},
             {"old", "Old", "old"},
             {"", "Old", std::nullopt},
             {" \n\r\t ", "Old", std::nullopt},
         })
        EXPECT_EQ(ChatHistoryRowMenu::renamed(c.typed, c.old), c.expected) << c.typed;
}

TEST(MobileChatHistory, EveryWordMatchesSomewhereIgnoringCaseAndDiacritics) {
    struct Case {
        const char* title;
        const char* query;
        bool expected;
    };
    for (const auto& c : std::vector<Case>{
             {"Caf\u00E9 au lait", "CAFE", true},
             {"Map of Paris", "ap paris", true},
             {"Map of Paris", "paris map", true},
             {"Paris", "paris london", false},
             {"Anything", "   ", true},
             {"Anything", "", true},
             {"Trains to Lyon", "lyon\ttrains\n", true},
             {"Trains to Lyon", "lyons", false},
             {"", "a", false},
             {"Stra\u00DFe", "STRASSE", true},
         })
        EXPECT_EQ(MobileChatHistory::matches(c.title, c.query), c.expected) << c.title << " / " << c.query;
}

TEST(MobileChatHistory, TimePhrasesAtTheirThresholds) {
    const Date now = sys_days{2025y / 6 / 1} + 12h;
    struct Case {
        duration<double> back;
        const char* expected;
    };
    // Units are cut down, never rounded: 3599 s are 59.98 minutes and read "59 min ago".
    // "yesterday" means 24 to under 48 hours of elapsed time, not the calendar day, so 86399 s
    // before noon is still "23 h ago" although it falls on the previous day. Times in the future
    // read "just now".
    for (const auto& c : std::vector<Case>{
             {59s, "just now"},
             {59.9s, "just now"},
             {60s, "1 min ago"},
             {3599s, "59 min ago"},
             {3600s, "1 h ago"},
             {86399s, "23 h ago"},
             {86400s, "yesterday"},
             {172799s, "yesterday"},
             {172800s, "2 days ago"},
             {-30s, "just now"},
             {-3h, "just now"},
             {400 * 86400s, "400 days ago"},
         })
        EXPECT_EQ(MobileChatHistory::ago(now - duration_cast<Date::duration>(c.back), now), c.expected) << c.back.count();
}

TEST(MobileChatHistory, SubtitlesWhileWorkingAndAfter) {
    const Date now = sys_days{2025y / 6 / 1} + 12h;
    // While the chat is working, its time is left out and the current step is shown; the hour
    // passed here has no effect.
    EXPECT_EQ(MobileChatHistory::subtitle("Docs", now - 1h, now, true, "Clicking Save"), "Working in Docs \u00B7 Clicking Save");
    EXPECT_EQ(MobileChatHistory::subtitle(std::nullopt, now, now, true, ""), "Working");
    EXPECT_EQ(MobileChatHistory::subtitle(std::nullopt, now, now, true, "Reading"), "Working \u00B7 Reading");
    // Once the work is over it is the other way round: the step text is dropped and the time
    // appears. The dot is written only when there is something on both sides of it.
    EXPECT_EQ(MobileChatHistory::subtitle("Docs", now - 5min, now, false, "ignored"), "Docs \u00B7 5 min ago");
    EXPECT_EQ(MobileChatHistory::subtitle(std::nullopt, now - 2h, now, false, ""), "2 h ago");
}
