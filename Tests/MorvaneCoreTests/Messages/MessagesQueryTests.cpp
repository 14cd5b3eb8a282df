#include <gtest/gtest.h>

#include "MorvaneCore/Messages/MessagesQuery.h"

using namespace morvane;

namespace {
const std::string columns =
    "m.ROWID, m.text, m.attributedBody, m.is_from_me, m.date, h.id, m.cache_has_attachments, cmj.chat_id";
Date at(std::int64_t seconds) { return referenceDate() + std::chrono::seconds(seconds); }
}  // namespace

TEST(MessagesQueryStatements, TextsAndBindingsAsSent) {
    EXPECT_EQ(MessagesQuery::chats(20),
              (MessagesQuery::Statement{
                  "SELECT c.ROWID, c.guid, c.chat_identifier, c.display_name, c.service_name,\n"
                  "  (SELECT group_concat(ph.id, ', ') FROM chat_handle_join chj JOIN handle ph ON ph.ROWID = chj.handle_id\n"
                  "     WHERE chj.chat_id = c.ROWID) AS participants,\n"
                  "  (SELECT COUNT(*) FROM chat_message_join uj JOIN message um ON um.ROWID = uj.message_id\n"
                  "     WHERE uj.chat_id = c.ROWID AND um.is_from_me = 0 AND um.is_read = 0 AND um.associated_message_type = 0) AS unread,\n"
                  "  " + columns + "\nFROM (SELECT lc.ROWID AS chat_id, lm.ROWID AS mid FROM chat lc\n"
                  "        JOIN message lm ON lm.ROWID = (SELECT lj.message_id FROM chat_message_join lj\n"
                  "            JOIN message am ON am.ROWID = lj.message_id\n"
                  "            WHERE lj.chat_id = lc.ROWID AND am.associated_message_type = 0\n"
                  "            ORDER BY lj.message_id DESC LIMIT 1)\n"
                  "        ORDER BY lm.date DESC, lc.ROWID LIMIT ?) last\n"
                  "JOIN chat c ON c.ROWID = last.chat_id\n"
                  "JOIN message m ON m.ROWID = last.mid\n"
                  "JOIN chat_message_join cmj ON cmj.message_id = m.ROWID AND cmj.chat_id = c.ROWID\n"
                  "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                  "ORDER BY m.date DESC, c.ROWID",
                  {std::int64_t(20)}}));

    const std::string history = "SELECT " + columns +
                                "\nFROM chat_message_join cmj JOIN message m ON m.ROWID = cmj.message_id\n"
                                "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                                "WHERE cmj.chat_id = ? AND m.associated_message_type = 0";
    const std::string order = "\nORDER BY m.date DESC, m.ROWID DESC\nLIMIT ?";
    EXPECT_EQ(MessagesQuery::history(12, 20, std::nullopt),
              (MessagesQuery::Statement{history + order, {std::int64_t(12), std::int64_t(20)}}));
    EXPECT_EQ(MessagesQuery::history(12, 20, 900),
              (MessagesQuery::Statement{history + " AND m.ROWID > ?" + order,
                                        {std::int64_t(12), std::int64_t(900), std::int64_t(20)}}));

    EXPECT_EQ(MessagesQuery::recent(at(5), 20000),
              (MessagesQuery::Statement{"SELECT " + columns +
                                            "\nFROM message m LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                                            "LEFT JOIN chat_message_join cmj ON cmj.message_id = m.ROWID\n"
                                            "WHERE m.date >= ? AND m.associated_message_type = 0\n"
                                            "ORDER BY m.date DESC, m.ROWID DESC\nLIMIT ?",
                                        {std::int64_t(5'000'000'000), std::int64_t(20000)}}));
    EXPECT_EQ(MessagesQuery::incoming(0, at(-2)),
              (MessagesQuery::Statement{
                  "SELECT " + columns +
                      "\nFROM message m LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                      "LEFT JOIN chat_message_join cmj ON cmj.message_id = m.ROWID\n"
                      "WHERE m.ROWID > ? AND m.date >= ? AND m.is_from_me = 0 AND m.associated_message_type = 0\n"
                      "ORDER BY m.ROWID ASC\nLIMIT 200",
                  {std::int64_t(0), std::int64_t(-2'000'000'000)}}));
    EXPECT_EQ(MessagesQuery::maxRowid(), (MessagesQuery::Statement{"SELECT IFNULL(MAX(ROWID), 0) FROM message", {}}));
    EXPECT_EQ(MessagesQuery::chat(7),
              (MessagesQuery::Statement{
                  "SELECT c.guid, c.chat_identifier, c.display_name,\n"
                  "  (SELECT group_concat(ph.id, ', ') FROM chat_handle_join chj JOIN handle ph ON ph.ROWID = chj.handle_id\n"
                  "     WHERE chj.chat_id = c.ROWID)\nFROM chat c WHERE c.ROWID = ?",
                  {std::int64_t(7)}}));
}

TEST(MessagesLimitsClamp, DefaultsForNothingOrLessThanOneAndTheMaximumAbove) {
    struct Case { std::optional<std::int64_t> value; std::int64_t expected; };
    for (const auto& c : std::vector<Case>{{std::nullopt, 20}, {0, 20}, {-3, 20}, {7, 7}, {50, 50}, {500, 50}, {INT64_MAX, 50}})
        EXPECT_EQ(MessagesLimits::clamp(c.value, MessagesLimits::chats), c.expected);
    EXPECT_EQ(MessagesLimits::clamp(1000, MessagesLimits::history), 100);
    EXPECT_EQ(MessagesLimits::clamp(200, MessagesLimits::waitSeconds), 75);
}

TEST(MessagesSearchFilter, SendersFirstThenTheTextIgnoringCaseAndAccents) {
    const MessagesMessage cafe{1, 3, "+15551234567", false, Date{}, "Meet at the Caf\u00e9?", false};
    MessagesMessage mine = cafe;
    mine.fromMe = true;
    MessagesMessage silent = cafe;
    silent.text.reset();
    MessagesMessage anonymous = cafe;
    anonymous.sender.reset();
    using Senders = std::optional<std::vector<std::string>>;
    struct Case { const MessagesMessage* message; std::optional<std::string> text; Senders senders; bool matches; };
    for (const auto& c : std::vector<Case>{
             {&cafe, "cafe", std::nullopt, true},
             {&cafe, "CAFÉ?", std::nullopt, true},
             {&cafe, " Meet", std::nullopt, false},  // the text is not trimmed
             {&cafe, "tea", std::nullopt, false},
             {&cafe, std::nullopt, std::nullopt, true},
             {&silent, "  ", std::nullopt, true},
             {&silent, "a", std::nullopt, false},
             {&cafe, "cafe", Senders{{"555-123-4567"}}, true},
             {&cafe, std::nullopt, Senders{{"bo@example.com", "(555) 123 4567"}}, true},
             {&cafe, "tea", Senders{{"555-123-4567"}}, false},
             {&cafe, std::nullopt, Senders{{"+15550000000"}}, false},
             {&cafe, std::nullopt, Senders{std::vector<std::string>{}}, false},
             {&mine, std::nullopt, Senders{{"+15551234567"}}, false},
             {&anonymous, std::nullopt, Senders{{"+15551234567"}}, false},
         })
        EXPECT_EQ(MessagesSearch::matches(*c.message, c.text, c.senders), c.matches)
            << c.text.value_or("-") << (c.senders ? c.senders->size() : 99);
}
