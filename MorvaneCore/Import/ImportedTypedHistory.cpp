#include "MorvaneCore/Import/ImportedTypedHistory.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include <stdlib.h>
#include <sqlite3.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::ImportedTypedHistory {

Date chromiumDate(std::int64_t microseconds) {
    constexpr double from1601To1970 = 11'644'473'600;
    const double since1970 = static_cast<double>(microseconds) / 1'000'000 - from1601To1970;
    const double sinceReference = since1970 - static_cast<double>(referenceDateUnixOffset.count());
    if (auto held = heldDateFromReferenceSeconds(sinceReference)) return *held;
    // The clock holds about 1677 to 2262: earlier stamps (Chromium writes 0 for "never") read as
    // the earliest moment, so any real visit is later.
    return sinceReference < 0 ? distantPast() : Date::max();
}

namespace {

// An address with a host and an empty path meets its form with the root slash under one key.
std::optional<std::string> keyOf(const std::string& address) {
    auto url = URL::parse(address);
    if (!url) return std::nullopt;
    auto scheme = url->scheme();
    if (!scheme) return std::nullopt;
    const std::string lower = Text::asciiLowercased(*scheme);
    if (lower != "http" && lower != "https") return std::nullopt;
    if (url->host() && url->encodedPath().empty()) {
        const std::string_view text = url->absoluteString();
        const std::size_t end = std::min(text.size(), text.find_first_of("?#", text.find("//") + 2));
        const std::string rebuilt = std::string(text.substr(0, end)) + "/" + std::string(text.substr(end));
        if (auto again = URL::parse(rebuilt)) return again->absoluteString();
    }
    return address;
}

struct Merged {
    std::string title;
    std::int64_t typed = 0, visits = 0;
    Date lastVisit;
};

}  // namespace

std::vector<HistoryEntry> merging(const std::vector<Row>& rows, const HistoryTable& table, const std::optional<UUID>& profile) {
    std::vector<const Row*> sorted;
    sorted.reserve(rows.size());
    for (const auto& row : rows) sorted.push_back(&row);
    std::ranges::stable_sort(sorted, [](const Row* a, const Row* b) { return a->typedCount > b->typedCount; });
    if (sorted.size() > static_cast<std::size_t>(limit)) sorted.resize(limit);

    std::vector<std::string> order;
    std::unordered_map<std::string, Merged> merged;
    for (const Row* row : sorted) {
        if (row->typedCount < 1) continue;
        auto key = keyOf(row->url);
        if (!key) continue;
        auto [it, added] = merged.try_emplace(*key, Merged{row->title, row->typedCount, row->visitCount, row->lastVisit});
        if (added) {
            order.push_back(*key);
            continue;
        }
        Merged& m = it->second;
        m.typed += row->typedCount;
        m.visits += row->visitCount;
        m.lastVisit = std::max(m.lastVisit, row->lastVisit);
        if (m.title.empty()) m.title = row->title;
    }

    std::vector<HistoryEntry> out;
    for (const auto& key : order) {
        const Merged& m = merged.at(key);
        const auto known = table.find(key);
        HistoryEntry record = known != table.end() ? known->second : HistoryEntry(key, m.title, m.lastVisit, 0);
        record.visited(profile);
        record.typedCount = std::max(record.typedCount.value_or(0), m.typed);
        record.visitCount = std::max(record.visitCount, m.visits);
        record.lastVisit = std::max(record.lastVisit, m.lastVisit);
        if (record.title.empty()) record.title = m.title;
        if (known == table.end() || known->second != record) out.push_back(std::move(record));
    }
    return out;
}

namespace {

// A private copy beside nothing the browser uses, removed when done.
struct ScratchCopy {
    std::filesystem::path folder;
    std::filesystem::path file;
    ~ScratchCopy() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

std::string column(sqlite3_stmt* statement, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index))) : std::string();
}

// Cuts at most `bytes` of UTF-8, never inside a character.
std::string cutText(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// A hot journal or a write-ahead log holds what the owner wrote last; without it the copied
// main file can be half of one state and half of another.
bool copyWithLogs(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::copy_file(from, to, ec) || ec) return false;
    for (const char* suffix : {"-wal", "-journal"}) {
        std::filesystem::path log = from;
        log += suffix;
        if (!std::filesystem::is_regular_file(log, ec)) continue;
        std::filesystem::path target = to;
        target += suffix;
        if (!std::filesystem::copy_file(log, target, ec) || ec) return false;
    }
    return true;
}

// The columns of the file's tables that are worked out each time they are read.
using Computed = std::set<std::pair<std::string, std::string>>;

bool computedColumns(sqlite3* db, Computed& into) {
    static constexpr std::string_view sql =
        "SELECT m.name, c.name FROM sqlite_schema AS m, pragma_table_xinfo(m.name) AS c WHERE m.type = 'table' AND c.hidden = 2";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return false;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) into.emplace(column(statement, 0), column(statement, 1));
    sqlite3_finalize(statement);
    return step == SQLITE_DONE;
}

// The progress handler runs between steps, and one call of a function can be a step of seconds
// (`instr` or `replace` of two long texts, a `like` pattern): what the query reads through a view
// or a computed column may call none. Plain reads and the steps of a recursive query stay.
int authorize(void* computed, int action, const char* table, const char* name, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ: {
        const auto& worked = *static_cast<const Computed*>(computed);
        return table && name && worked.contains({table, name}) ? SQLITE_DENY : SQLITE_OK;
    }
    default:
        return SQLITE_DENY;
    }
}

}  // namespace

std::expected<std::vector<Row>, ImportSkip> read(const std::filesystem::path& historyFile, std::chrono::milliseconds budget) {
    const ImportSkip unreadable = ImportSkip::unreadable("Typed history", historyFile.string());
    ScratchCopy copy;
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-history-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return std::unexpected(unreadable);
        copy.folder = pattern;
        copy.file = copy.folder / "History";
        if (!copyWithLogs(historyFile, copy.file)) return std::unexpected(unreadable);
    }
    // The copy is ours, so it opens for writing: a hot journal is rolled back and a log is read
    // in, neither of which a read-only connection may do. The query itself only reads.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::unexpected(unreadable);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1024 * 1024);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1024 * 1024);
    // The schema is the other program's: `urls` may be a view over a query that never ends.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    sqlite3_progress_handler(
        db, 1000,
        [](void* at) -> int { return std::chrono::steady_clock::now() > *static_cast<const std::chrono::steady_clock::time_point*>(at) ? 1 : 0; },
        const_cast<std::chrono::steady_clock::time_point*>(&deadline));
    sqlite3_stmt* statement = nullptr;
    std::vector<Row> rows;
    Computed computed;
    bool ok = computedColumns(db, computed);
    if (ok) sqlite3_set_authorizer(db, authorize, &computed);
    ok = ok && sqlite3_prepare_v2(db, query.data(), static_cast<int>(query.size()), &statement, nullptr) == SQLITE_OK && statement;
    while (ok && rows.size() < static_cast<std::size_t>(limit)) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            ok = false;
            break;
        }
        if (static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)) > maxURLBytes) continue;
        rows.push_back(Row{column(statement, 0), cutText(column(statement, 1), maxTitleBytes), sqlite3_column_int64(statement, 2),
                           sqlite3_column_int64(statement, 3), chromiumDate(sqlite3_column_int64(statement, 4))});
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!ok) return std::unexpected(unreadable);
    return rows;
}

}  // namespace morvane::ImportedTypedHistory
