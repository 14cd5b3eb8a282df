#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include <glib.h>

namespace morvane::test {

// A styled message body as the Messages database stores it: a typed-stream archive (version 4,
// "streamtyped", system version 1000) of an attributed string holding one string and one run of
// attributes. `length` is the archived length of the string, in the archive's integer coding.
inline std::string archive(std::string_view text, std::string length) {
    using namespace std::string_literals;
    std::string out = "\x04\x0B"s + "streamtyped" + "\x81\xE8\x03"s;
    out += "\x84\x01\x40\x84\x84\x84\x12"s + "NSAttributedString" + "\x00"s;
    out += "\x84\x84\x08"s + "NSObject" + "\x00\x85\x92\x84\x84\x84\x08"s + "NSString" + "\x01\x94"s;
    out += "\x84\x01+"s + length + std::string(text);
    out += "\x86\x84\x02iI\x01\x08\x92\x84\x84\x84\x0C"s + "NSDictionary" + "\x00\x94\x84\x01i\x01\x92\x84\x96\x96\x0B"s +
           "MessagePart" + "\x86\x92\x84\x84\x84\x08"s + "NSNumber" + "\x00\x84\x84\x07"s + "NSValue" +
           "\x00\x94\x84\x01*\x84\x99\x99\x00\x86\x86\x86"s;
    return out;
}

inline std::string archive(std::string_view text) { return archive(text, std::string(1, char(text.size()))); }


// A Messages database file with the platform's tables and the columns the reader reads,
// written by the test through a connection of its own.
class MessagesFixture {
public:
    MessagesFixture() {
        char pattern[] = "/tmp/morvane-messages-XXXXXX";
        folder = g_mkdtemp(pattern);
        file = folder / "chat.db";
        sqlite3_open(file.c_str(), &db_);
        // Test rows need no flush to disk after every insert.
        exec("PRAGMA synchronous = OFF");
        exec("CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL, service TEXT);"
             "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, chat_identifier TEXT,"
             " service_name TEXT, display_name TEXT);"
             "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT, text TEXT, attributedBody BLOB,"
             " handle_id INTEGER DEFAULT 0, date INTEGER, is_from_me INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0,"
             " cache_has_attachments INTEGER DEFAULT 0, associated_message_type INTEGER DEFAULT 0);"
             "CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER);"
             "CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER, message_date INTEGER DEFAULT 0);"
             // Indexes of the kind a messages store keeps for its own reads.
             "CREATE INDEX fixture_join_chat ON chat_message_join (chat_id, message_id);"
             "CREATE INDEX fixture_join_message ON chat_message_join (message_id);"
             "CREATE INDEX fixture_members ON chat_handle_join (chat_id);"
             "CREATE INDEX fixture_message_date ON message (date);"
             "CREATE INDEX fixture_message_handle ON message (handle_id);");
    }
    ~MessagesFixture() {
        sqlite3_close(db_);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::int64_t handle(const std::string& id) {
        run("INSERT INTO handle (id, service) VALUES (?, 'iMessage')", {id});
        return sqlite3_last_insert_rowid(db_);
    }
    std::int64_t chat(const std::string& guid, const std::string& identifier, std::optional<std::string> name,
                      std::initializer_list<std::int64_t> handles) {
        run("INSERT INTO chat (guid, chat_identifier, service_name, display_name) VALUES (?, ?, 'iMessage', ?)",
            {guid, identifier, name});
        const std::int64_t id = sqlite3_last_insert_rowid(db_);
        for (auto h : handles) exec("INSERT INTO chat_handle_join VALUES (" + std::to_string(id) + ", " + std::to_string(h) + ")");
        return id;
    }
    struct Message {
        std::optional<std::string> text{};
        std::optional<std::string> body{};
        std::int64_t handle = 0;
        std::int64_t date = 0;
        bool fromMe = false, read = true, attachment = false;
        std::int64_t associated = 0;
    };
    std::int64_t message(const Message& m, std::initializer_list<std::int64_t> chats) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO message (text, attributedBody, handle_id, date, is_from_me, is_read,"
                           " cache_has_attachments, associated_message_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &s, nullptr);
        if (m.text) sqlite3_bind_text(s, 1, m.text->data(), int(m.text->size()), SQLITE_TRANSIENT);
        if (m.body) sqlite3_bind_blob(s, 2, m.body->data(), int(m.body->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, m.handle);
        sqlite3_bind_int64(s, 4, m.date);
        sqlite3_bind_int(s, 5, m.fromMe);
        sqlite3_bind_int(s, 6, m.read);
        sqlite3_bind_int(s, 7, m.attachment);
        sqlite3_bind_int64(s, 8, m.associated);
        sqlite3_step(s);
        sqlite3_finalize(s);
        const std::int64_t id = sqlite3_last_insert_rowid(db_);
        for (auto c : chats)
            exec("INSERT INTO chat_message_join (chat_id, message_id) VALUES (" + std::to_string(c) + ", " + std::to_string(id) + ")");
        return id;
    }
    void exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    sqlite3* connection() { return db_; }

    std::filesystem::path folder, file;

private:
    void run(const char* sql, std::initializer_list<std::optional<std::string>> texts) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        int i = 1;
        for (const auto& t : texts) {
            if (t) sqlite3_bind_text(s, i, t->data(), int(t->size()), SQLITE_TRANSIENT);
            ++i;
        }
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    sqlite3* db_ = nullptr;
};

}  // namespace morvane::test
