#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Messages/MessagesQuery.h"
#include "MorvaneCore/Messages/MessagesRecords.h"

struct sqlite3;
struct sqlite3_stmt;

namespace morvane {

struct MacMessagesDatabaseError {
    enum class Kind { failed, noAccess, missing };
    Kind kind = Kind::failed;
    std::string message;  // for `failed`: the system's or SQLite's words
    bool operator==(const MacMessagesDatabaseError&) const = default;

    static MacMessagesDatabaseError failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static MacMessagesDatabaseError noAccess() { return {Kind::noAccess, {}}; }
    static MacMessagesDatabaseError missing() { return {Kind::missing, {}}; }
};

// A read-only connection to the Messages database: the program can never write through it.
// One per piece of work, used by the thread that opened it; closed when released.
class MacMessagesDatabase {
public:
    template <class T>
    using Result = std::expected<T, MacMessagesDatabaseError>;

    static Result<std::unique_ptr<MacMessagesDatabase>> open(const std::filesystem::path& file);
    ~MacMessagesDatabase();
    MacMessagesDatabase(const MacMessagesDatabase&) = delete;
    MacMessagesDatabase& operator=(const MacMessagesDatabase&) = delete;

    // A statement whose columns are the eight message columns.
    Result<std::vector<MessagesMessage>> messages(const MessagesQuery::Statement& statement);
    Result<std::vector<MessagesChat>> chats(std::int64_t limit);
    Result<std::optional<MessagesChat>> chat(std::int64_t rowid);
    Result<std::int64_t> maxRowid();

    // The message whose eight columns start at `base` in the statement's current row.
    static MessagesMessage message(sqlite3_stmt* statement, int base);

private:
    explicit MacMessagesDatabase(sqlite3* connection) : connection_(connection) {}
    template <class Row>
    Result<void> run(const MessagesQuery::Statement& statement, Row&& row);

    sqlite3* connection_;
};

}  // namespace morvane
