#include "MorvaneCore/Messages/MacMessagesDatabase.h"

#include <cerrno>
#include <cctype>
#include <cstring>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

using Error = MacMessagesDatabaseError;

bool saysNotAuthorised(const std::string& message) { return Text::lowercased(message).find("authoriz") != std::string::npos; }

std::string errorOf(sqlite3* connection) {
    const char* message = connection ? sqlite3_errmsg(connection) : nullptr;
    return message ? message : "can't open";
}

std::optional<std::string> textColumn(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::vector<std::string> participants(sqlite3_stmt* statement, int column) {
    std::vector<std::string> out;
    const std::string joined = textColumn(statement, column).value_or("");
    std::size_t from = 0;
    while (from <= joined.size()) {
        std::size_t comma = joined.find(',', from);
        if (comma == std::string::npos) comma = joined.size();
        std::string piece = Text::trimmingWhitespace(std::string_view(joined).substr(from, comma - from));
        if (!piece.empty()) out.push_back(std::move(piece));
        from = comma + 1;
    }
    return out;
}

// "file:" and the path with every character a URI needs escaped, then SQLite's read-only form.
std::string readOnlyURI(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) uri += char(c);
        else {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?mode=ro";
}

}  // namespace

MacMessagesDatabase::Result<std::unique_ptr<MacMessagesDatabase>> MacMessagesDatabase::open(const std::filesystem::path& file) {
    // A plain open first: the platform's privacy refusal and a missing file are told apart here.
    const int probe = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) {
        const int error = errno;
        if (error == EPERM || error == EACCES) return std::unexpected(Error::noAccess());
        if (error == ENOENT) return std::unexpected(Error::missing());
        return std::unexpected(Error::failed(std::strerror(error)));
    }
    ::close(probe);

    sqlite3* connection = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(readOnlyURI(file).c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        const std::string message = errorOf(connection);
        sqlite3_close(connection);
        if (saysNotAuthorised(message)) return std::unexpected(Error::noAccess());
        return std::unexpected(Error::failed(message));
    }
    // Messages may hold a write lock for a moment.
    sqlite3_busy_timeout(connection, 2000);
    // The chat list and the history read a chat's messages, spread over the whole table; SQLite's
    // default page cache would read their pages again on the next visit. A much larger cache costs
    // more than it saves: every connection allocates its pages afresh, and most are read once.
    sqlite3_exec(connection, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    return std::unique_ptr<MacMessagesDatabase>(new MacMessagesDatabase(connection));
}

MacMessagesDatabase::~MacMessagesDatabase() { sqlite3_close(connection_); }

template <class Row>
MacMessagesDatabase::Result<void> MacMessagesDatabase::run(const MessagesQuery::Statement& statement, Row&& row) {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection_, statement.sql.c_str(), static_cast<int>(statement.sql.size()), &prepared, nullptr) !=
            SQLITE_OK ||
        !prepared) {
        sqlite3_finalize(prepared);
        const std::string message = errorOf(connection_);
        if (saysNotAuthorised(message)) return std::unexpected(Error::noAccess());
        return std::unexpected(Error::failed(message));
    }
    int index = 1;
    for (const auto& binding : statement.bindings) {
        if (const auto* number = std::get_if<std::int64_t>(&binding)) sqlite3_bind_int64(prepared, index, *number);
        else {
            const auto& text = std::get<std::string>(binding);
            sqlite3_bind_text(prepared, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        ++index;
    }
    for (;;) {
        const int step = sqlite3_step(prepared);
        if (step == SQLITE_ROW) {
            row(prepared);
            continue;
        }
        if (step == SQLITE_DONE) break;
        const std::string message = errorOf(connection_);
        sqlite3_finalize(prepared);
        return std::unexpected(Error::failed(message));
    }
    sqlite3_finalize(prepared);
    return {};
}

MessagesMessage MacMessagesDatabase::message(sqlite3_stmt* statement, int base) {
    MessagesMessage m;
    m.rowid = sqlite3_column_int64(statement, base);
    const std::optional<std::string> text = textColumn(statement, base + 1);
    std::optional<std::string> body;
    if (const int size = sqlite3_column_bytes(statement, base + 2); size > 0) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, base + 2));
        if (bytes) body.emplace(bytes, static_cast<std::size_t>(size));
    }
    m.text = MessagesMessage::words(text, body);
    m.fromMe = sqlite3_column_int64(statement, base + 3) != 0;
    m.date = MessagesTime::date(sqlite3_column_int64(statement, base + 4));
    m.sender = textColumn(statement, base + 5);
    m.hasAttachment = sqlite3_column_int64(statement, base + 6) != 0;
    if (sqlite3_column_type(statement, base + 7) != SQLITE_NULL) m.chat = sqlite3_column_int64(statement, base + 7);
    return m;
}

MacMessagesDatabase::Result<std::vector<MessagesMessage>> MacMessagesDatabase::messages(const MessagesQuery::Statement& statement) {
    std::vector<MessagesMessage> out;
    if (auto ran = run(statement, [&](sqlite3_stmt* s) { out.push_back(message(s, 0)); }); !ran)
        return std::unexpected(ran.error());
    return out;
}

MacMessagesDatabase::Result<std::vector<MessagesChat>> MacMessagesDatabase::chats(std::int64_t limit) {
    std::vector<MessagesChat> out;
    auto ran = run(MessagesQuery::chats(limit), [&](sqlite3_stmt* s) {
        MessagesChat chat;
        chat.rowid = sqlite3_column_int64(s, 0);
        chat.guid = textColumn(s, 1).value_or("");
        chat.identifier = textColumn(s, 2).value_or("");
        chat.name = textColumn(s, 3);
        chat.service = textColumn(s, 4);
        chat.participants = participants(s, 5);
        chat.unread = sqlite3_column_int64(s, 6);
        chat.last = message(s, 7);
        out.push_back(std::move(chat));
    });
    if (!ran) return std::unexpected(ran.error());
    return out;
}

MacMessagesDatabase::Result<std::optional<MessagesChat>> MacMessagesDatabase::chat(std::int64_t rowid) {
    std::optional<MessagesChat> out;
    auto ran = run(MessagesQuery::chat(rowid), [&](sqlite3_stmt* s) {
        MessagesChat chat;
        chat.rowid = rowid;
        chat.guid = textColumn(s, 0).value_or("");
        chat.identifier = textColumn(s, 1).value_or("");
        chat.name = textColumn(s, 2);
        chat.participants = participants(s, 3);
        out = std::move(chat);
    });
    if (!ran) return std::unexpected(ran.error());
    return out;
}

MacMessagesDatabase::Result<std::int64_t> MacMessagesDatabase::maxRowid() {
    std::int64_t out = 0;
    auto ran = run(MessagesQuery::maxRowid(), [&](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); });
    if (!ran) return std::unexpected(ran.error());
    return out;
}

}  // namespace morvane
