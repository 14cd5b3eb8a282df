#include <gtest/gtest.h>

#include <fstream>

#include "MorvaneCore/Messages/MacMessagesDatabase.h"
#include "Tests/MorvaneCoreTests/Messages/MessagesFixture.h"

using namespace morvane;
using test::archive;

namespace {

std::int64_t ns(std::int64_t seconds) { return seconds * 1'000'000'000; }
Date at(std::int64_t seconds) { return referenceDate() + std::chrono::seconds(seconds); }

constexpr std::int64_t t0 = 790'000'000;  // late 2026

// Two chats with messages, one with only a reaction, and a row written in seconds.
struct Filled : test::MessagesFixture {
    std::int64_t anna, bo, carl, one, group, quiet, m1, m2, m3, reaction, m5, old;
    Filled() {
        anna = handle("+15551234567");
        bo = handle("bo@example.com");
        carl = handle("+15557654321");
        one = chat("iMessage;-;+15551234567", "+15551234567", std::nullopt, {anna});
        group = chat("iMessage;+;chat42", "chat42", "Climbing", {anna, carl});
        quiet = chat("iMessage;-;bo@example.com", "bo@example.com", std::nullopt, {bo});
        m1 = message({.text = "Hi", .handle = anna, .date = ns(t0), .read = false}, {one});
        m2 = message({.body = archive("See you at six"), .handle = anna, .date = ns(t0 + 60), .fromMe = true}, {one});
        m3 = message({.text = "", .body = archive("Running late"), .handle = anna, .date = ns(t0 + 120), .read = false}, {one});
        reaction = message({.text = "Loved \u201cHi\u201d", .handle = anna, .date = ns(t0 + 130), .associated = 2000}, {one, quiet});
        m5 = message({.handle = 0, .date = ns(t0 + 300), .fromMe = true, .attachment = true}, {group});
        old = message({.text = "code 4821", .handle = carl, .date = t0}, {});
    }
    std::unique_ptr<MacMessagesDatabase> open() {
        auto db = MacMessagesDatabase::open(file);
        EXPECT_TRUE(db.has_value());
        return db ? std::move(*db) : nullptr;
    }
};

std::vector<std::int64_t> rowids(const std::vector<MessagesMessage>& messages) {
    std::vector<std::int64_t> out;
    for (const auto& m : messages) out.push_back(m.rowid);
    return out;
}

}  // namespace

TEST(MessagesDatabaseRead, ChatsComeNewestFirstWithPeopleUnreadAndLastMessage) {
    Filled f;
    auto db = f.open();
    auto chats = db->chats(20);
    ASSERT_TRUE(chats) << chats.error().message;
    ASSERT_EQ(chats->size(), 2u);  // the chat with only a reaction is not listed

    const MessagesChat& group = (*chats)[0];
    EXPECT_EQ(group.rowid, f.group);
    EXPECT_EQ(group.guid, "iMessage;+;chat42");
    EXPECT_EQ(group.name, "Climbing");
    EXPECT_EQ(group.service, "iMessage");
    EXPECT_EQ(group.participants, (std::vector<std::string>{"+15551234567", "+15557654321"}));
    EXPECT_EQ(group.unread, 0);
    EXPECT_EQ(group.last, (MessagesMessage{f.m5, f.group, std::nullopt, true, at(t0 + 300), std::nullopt, true}));

    const MessagesChat& one = (*chats)[1];
    EXPECT_EQ(one.rowid, f.one);
    EXPECT_EQ(one.name, std::nullopt);
    EXPECT_EQ(one.identifier, "+15551234567");
    EXPECT_EQ(one.unread, 2);
    ASSERT_TRUE(one.last);
    EXPECT_EQ(one.last->rowid, f.m3);  // the reaction after it is not the last message
    EXPECT_EQ(one.last->text, "Running late");
    EXPECT_EQ(one.last->sender, "+15551234567");

    EXPECT_EQ(db->chats(1)->size(), 1u);
}

TEST(MessagesDatabaseRead, HistoryRecentAndIncomingFollowTheirStatements) {
    Filled f;
    auto db = f.open();
    auto history = db->messages(MessagesQuery::history(f.one, 20, std::nullopt));
    ASSERT_TRUE(history);
    EXPECT_EQ(rowids(*history), (std::vector<std::int64_t>{f.m3, f.m2, f.m1}));
    EXPECT_EQ((*history)[1].text, "See you at six");  // only in the styled body
    EXPECT_TRUE((*history)[1].fromMe);
    EXPECT_EQ((*history)[1].chat, f.one);
    EXPECT_EQ(rowids(*db->messages(MessagesQuery::history(f.one, 20, f.m1))), (std::vector<std::int64_t>{f.m3, f.m2}));
    EXPECT_EQ(rowids(*db->messages(MessagesQuery::history(f.one, 1, std::nullopt))), (std::vector<std::int64_t>{f.m3}));

    // The row stored in seconds never meets a bound in nanoseconds.
    auto recent = db->messages(MessagesQuery::recent(at(t0 - 1), 20000));
    ASSERT_TRUE(recent);
    EXPECT_EQ(rowids(*recent), (std::vector<std::int64_t>{f.m5, f.m3, f.m2, f.m1}));
    // Bound before the reference date it is met, and sorts as the oldest.
    auto everything = db->messages(MessagesQuery::recent(at(-100), 20000));
    EXPECT_EQ(rowids(*everything), (std::vector<std::int64_t>{f.m5, f.m3, f.m2, f.m1, f.old}));

    auto incoming = db->messages(MessagesQuery::incoming(0, at(t0 - 1)));
    ASSERT_TRUE(incoming);
    EXPECT_EQ(rowids(*incoming), (std::vector<std::int64_t>{f.m1, f.m3}));
    EXPECT_EQ(rowids(*db->messages(MessagesQuery::incoming(f.m1, at(t0 - 1)))), (std::vector<std::int64_t>{f.m3}));

    EXPECT_EQ(db->maxRowid(), f.old);
    auto chat = db->chat(f.group);
    ASSERT_TRUE(chat && *chat);
    EXPECT_EQ(**chat, (MessagesChat{f.group, "iMessage;+;chat42", "Climbing", "chat42", std::nullopt,
                                    {"+15551234567", "+15557654321"}, 0, std::nullopt}));
    auto none = db->chat(999);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, std::nullopt);
}

TEST(MessagesDatabaseRead, RowEdgesReadAsTheRecordsSay) {
    test::MessagesFixture f;
    {
        auto empty = MacMessagesDatabase::open(f.file);
        ASSERT_TRUE(empty);
        EXPECT_EQ((*empty)->maxRowid(), 0);
    }
    const auto a = f.handle("a"), blank = f.handle(""), b = f.handle("b,");
    const auto chat = f.chat("g", "g", std::nullopt, {a, blank, b});
    const auto bare = f.message({.date = 0}, {});
    auto db = MacMessagesDatabase::open(f.file);
    ASSERT_TRUE(db);
    EXPECT_EQ((*(*db)->chat(chat))->participants, (std::vector<std::string>{"a", "b"}));
    auto rows = (*db)->messages(MessagesQuery::recent(at(-1), 10));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0], (MessagesMessage{bare, std::nullopt, std::nullopt, false, referenceDate(), std::nullopt, false}));
    // Outside text only ever travels as a bound value.
    auto bound = (*db)->messages({"SELECT m.ROWID, m.text, m.attributedBody, m.is_from_me, m.date, NULL, 0, NULL FROM message m"
                                  " WHERE m.text = ?",
                                  {std::string("x' OR '1'='1")}});
    ASSERT_TRUE(bound);
    EXPECT_TRUE(bound->empty());
}

TEST(MessagesDatabaseOpen, ReadOnlyAndTellsWhyItCannotRead) {
    Filled f;
    auto db = f.open();
    for (const char* write : {"DELETE FROM message", "CREATE TABLE x (y)", "UPDATE chat SET display_name = 'z'"}) {
        auto refused = db->messages({write, {}});
        ASSERT_FALSE(refused) << write;
        EXPECT_EQ(refused.error().kind, MacMessagesDatabaseError::Kind::failed) << write;
        EXPECT_NE(refused.error().message.find("readonly"), std::string::npos) << refused.error().message;
    }
    EXPECT_EQ(db->maxRowid(), f.old);

    EXPECT_EQ(MacMessagesDatabase::open(f.folder / "none.db").error(), MacMessagesDatabaseError::missing());
    auto folder = MacMessagesDatabase::open(f.folder);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().kind, MacMessagesDatabaseError::Kind::failed);
    std::ofstream(f.folder / "notes.db") << "not a database at all, just some words";
    auto notes = MacMessagesDatabase::open(f.folder / "notes.db");
    ASSERT_TRUE(notes);
    auto read = (*notes)->maxRowid();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, MacMessagesDatabaseError::Kind::failed);
    EXPECT_FALSE(read.error().message.empty());
    // A path with characters a URI escapes still opens the same file.
    const auto odd = f.folder / "my chat #1 ?.db";
    std::filesystem::copy_file(f.file, odd);
    auto escaped = MacMessagesDatabase::open(odd);
    ASSERT_TRUE(escaped);
    EXPECT_EQ((*escaped)->maxRowid(), f.old);
}

namespace {

// The chat list as first written: it finds every chat's newest message and unread count before
// sorting. The statement sent must give the same rows.
const std::string everyChatFirst =
    "SELECT c.ROWID, c.guid, c.chat_identifier, c.display_name, c.service_name,\n"
    "  (SELECT group_concat(ph.id, ', ') FROM chat_handle_join chj JOIN handle ph ON ph.ROWID = chj.handle_id\n"
    "     WHERE chj.chat_id = c.ROWID) AS participants,\n"
    "  (SELECT COUNT(*) FROM chat_message_join uj JOIN message um ON um.ROWID = uj.message_id\n"
    "     WHERE uj.chat_id = c.ROWID AND um.is_from_me = 0 AND um.is_read = 0 AND um.associated_message_type = 0) AS unread,\n"
    "  m.ROWID, m.text, m.attributedBody, m.is_from_me, m.date, h.id, m.cache_has_attachments, cmj.chat_id\n"
    "FROM chat c\n"
    "JOIN (SELECT lj.chat_id, MAX(lj.message_id) AS mid FROM chat_message_join lj\n"
    "        JOIN message lm ON lm.ROWID = lj.message_id\n"
    "        WHERE lm.associated_message_type = 0 GROUP BY lj.chat_id) last ON last.chat_id = c.ROWID\n"
    "JOIN message m ON m.ROWID = last.mid\n"
    "JOIN chat_message_join cmj ON cmj.message_id = m.ROWID AND cmj.chat_id = c.ROWID\n"
    "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
    "ORDER BY m.date DESC\n"
    "LIMIT ?";

// Every column of every row, with its type, as SQLite gives it.
std::vector<std::vector<std::string>> rawRows(sqlite3* db, const std::string& sql, std::int64_t limit) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_bind_int64(s, 1, limit);
    std::vector<std::vector<std::string>> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto& row = out.emplace_back();
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_blob(s, i));
            row.push_back(std::to_string(sqlite3_column_type(s, i)) + ":" +
                          std::string(bytes ? bytes : "", std::size_t(sqlite3_column_bytes(s, i))));
        }
    }
    sqlite3_finalize(s);
    return out;
}

}  // namespace

TEST(MessagesDatabaseRead, TheChatListGivesTheRowsOfTheListThatReadsEveryChatFirst) {
    test::MessagesFixture f;
    const auto anna = f.handle("+15551234567"), bo = f.handle("bo@example.com"), carl = f.handle("carl@example.com"),
               dee = f.handle("+15550001111");
    // Guids sort apart from row order, so an index walk by guid would reorder ties.
    const auto one = f.chat("z;-;anna", "anna", std::nullopt, {anna});
    const auto group = f.chat("a;+;climbing", "chat7", "Climbing", {anna, carl, dee});
    const auto shared = f.chat("m;-;bo", "bo", std::nullopt, {bo});
    const auto tie = f.chat("b;-;bo2", "bo2", std::nullopt, {bo});
    f.chat("c;-;empty", "empty", std::nullopt, {dee});
    const auto reactions = f.chat("d;-;reactions", "reactions", std::nullopt, {carl});
    const auto shuffled = f.chat("e;-;shuffled", "shuffled", "Dates out of order", {dee});
    const auto undated = f.chat("f;-;undated", "undated", std::nullopt, {});

    f.message({.text = "Hi", .handle = anna, .date = ns(100), .read = false}, {one});
    f.message({.text = "Loved", .handle = anna, .date = ns(200), .read = false, .associated = 2000}, {one, reactions});
    f.message({.text = "Up?", .handle = anna, .date = ns(150), .read = false}, {group});
    f.message({.text = "me", .handle = 0, .date = ns(160), .fromMe = true, .read = false}, {group});
    f.message({.body = archive("Rope"), .handle = carl, .date = ns(170)}, {group});
    f.message({.text = "both", .handle = bo, .date = ns(300), .read = false}, {group, shared});  // a tie of two chats
    f.message({.text = "same time", .handle = bo, .date = ns(300)}, {tie});                     // and a third
    f.message({.text = "Haha", .handle = carl, .date = ns(400), .read = false, .associated = 3001}, {reactions});
    f.message({.text = "later", .handle = dee, .date = ns(900), .read = false}, {shuffled});
    const auto newest = f.message({.text = "earlier", .handle = dee, .date = ns(50)}, {shuffled});
    const auto blank = f.message({.handle = 0, .date = 0, .fromMe = true, .attachment = true}, {undated});
    f.exec("UPDATE message SET date = NULL WHERE ROWID = " + std::to_string(blank));
    // Join rows to a message and a chat that are gone.
    f.exec("INSERT INTO chat_message_join (chat_id, message_id) VALUES (" + std::to_string(one) + ", 9999), (77, " +
           std::to_string(newest) + ")");

    const std::string sent = MessagesQuery::chats(0).sql;
    const auto all = rawRows(f.connection(), everyChatFirst, -1);
    ASSERT_EQ(all.size(), 6u);  // neither the empty chat nor the one of only reactions
    EXPECT_EQ(rawRows(f.connection(), sent, -1), all);
    for (std::int64_t limit = 0; limit <= 7; ++limit)
        EXPECT_EQ(rawRows(f.connection(), sent, limit), rawRows(f.connection(), everyChatFirst, limit)) << limit;

    // The order the ties came in, and the newest row rather than the newest date.
    std::vector<std::int64_t> order;
    for (const auto& row : all) order.push_back(std::stoll(row[0].substr(2)));
    EXPECT_EQ(order, (std::vector<std::int64_t>{group, shared, tie, one, shuffled, undated}));
    EXPECT_EQ(all[4][7], "1:" + std::to_string(newest));
}
