#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MorvaneCore/CommandBar/CommandBarScore.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/History/HistoryEntry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace morvane {

// History rows for text typed into the command bar. A row is an entry of the window's profile
// whose title, address or host holds the typed text (lower-cased, spaces and tabs trimmed), or
// every word of it: a score of 55 or more. Rows rank by score plus the recency bonus, then by
// newer last visit, more visits and address.
namespace HistoryRanking {

inline constexpr double leastScore = 55;

struct Row {
    std::string url;
    double score = 0;  // the match alone
    double rank = 0;   // with the recency bonus
    bool operator==(const Row&) const = default;
};

// The entry as the scorer sees it: its texts lower-cased.
CommandBarScore::Key key(const HistoryEntry& entry);
// The typed text as it is matched, or none when nothing is left to match.
std::optional<CommandBarScore::Query> query(std::string_view typed);
// Whether `a` ranks before `b`.
bool before(const Row& a, const HistoryEntry& entryA, const Row& b, const HistoryEntry& entryB);

// The rows by scoring every entry: what the index must give.
std::vector<Row> scan(const std::vector<HistoryEntry>& entries, std::string_view typed, Date now, const std::optional<UUID>& profile,
                      std::size_t limit);
// The same with each entry's key made already.
std::vector<Row> scan(const std::vector<HistoryEntry>& entries, const std::vector<CommandBarScore::Key>& keys, std::string_view typed,
                      Date now, const std::optional<UUID>& profile, std::size_t limit);

}  // namespace HistoryRanking

// How many rows hold each trigram (three characters, as the index's tokenizer cuts them).
// Trigrams of well-formed UTF-8, nearly all of them, go packed as code points in an open table;
// any other by its bytes.
class TrigramCounts {
public:
    std::size_t of(std::string_view trigram) const;
    // Adds (1) or takes away (-1) one row's text: each trigram it holds counts once.
    void count(std::string_view text, int by);

private:
    struct Cell {
        std::uint64_t key = 0;  // the packed trigram plus one; 0 is an empty cell
        std::size_t rows = 0;
    };
    Cell* find(std::uint64_t key);
    const Cell* find(std::uint64_t key) const;
    void erase(Cell* cell);
    void grow();

    std::vector<Cell> cells_;
    std::size_t used_ = 0;
    std::unordered_map<std::string, std::size_t> other_;
    std::vector<std::uint64_t> packed_;  // one row's trigrams, kept to spare allocations
    std::vector<std::string> unpacked_;
};

// The history table prepared for ranking per keystroke: built once, then kept up to date
// visit by visit or a batch of visits at a time. Typed text reaches SQLite only as a bound
// parameter.
class HistoryIndex {
public:
    static std::expected<std::unique_ptr<HistoryIndex>, std::string> build(const std::vector<HistoryEntry>& entries);
    ~HistoryIndex();
    HistoryIndex(const HistoryIndex&) = delete;
    HistoryIndex& operator=(const HistoryIndex&) = delete;

    // The table's entry for this address after a visit (or a new title): replaced, or added.
    std::expected<void, std::string> update(const HistoryEntry& entry);
    // The same for many visits in one transaction: all of them are taken, or on an error none.
    std::expected<void, std::string> update(std::span<const HistoryEntry> entries);
    std::expected<void, std::string> remove(std::string_view url);
    std::size_t size() const { return byURL_.size(); }

    std::vector<HistoryRanking::Row> rank(std::string_view typed, Date now, const std::optional<UUID>& profile, std::size_t limit) const;

private:
    HistoryIndex() = default;
    struct Slot {
        HistoryEntry entry;
        CommandBarScore::Key key;
        bool alive = false;
    };
    using Place = std::pair<Date, std::size_t>;
    // Newest first, then by slot.
    struct Newer {
        bool operator()(const Place& a, const Place& b) const { return a.first != b.first ? a.first > b.first : a.second < b.second; }
    };
    enum class Statement {
        addText, eraseText, addFields, eraseFields, containing, titleStarts, hostStarts, bareHostStarts, begin, commit, rollback, count
    };
    // What a visit changed, so that a batch that fails can be taken back.
    struct Undo {
        std::size_t slot;
        std::optional<Slot> before;  // none for an entry the batch added
    };
    // With `undo`, inside a batch: its transaction begins with the first write to SQLite.
    std::expected<void, std::string> apply(const HistoryEntry& entry, std::vector<Undo>* undo);
    void takeBack(std::vector<Undo>& undo);
    // SQLite's rows for a slot whose text goes from `before` (none: a new slot) to its key's.
    std::expected<void, std::string> write(std::size_t slot, const CommandBarScore::Key* before);
    std::expected<void, std::string> erase(std::size_t slot, const CommandBarScore::Key& key);
    std::expected<void, std::string> writeTexts();
    bool writeText(Statement which, std::size_t slot, std::string_view text);
    std::string failure() const;
    // Slots SQLite finds for one statement with one text; false when the search failed.
    bool find(Statement statement, const std::string& text, std::vector<std::size_t>& into) const;
    // How many slots hold the rarest trigram of `piece` (three characters or more), with the
    // full-text query for the slots that hold its rarest few.
    std::optional<std::pair<std::size_t, std::string>> rarest(std::string_view piece) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[static_cast<int>(Statement::count)] = {};
    std::vector<Slot> slots_;
    std::unordered_map<std::string, std::size_t> byURL_;
    std::set<Place, Newer> newest_;
    TrigramCounts trigrams_;
    bool batching_ = false, begun_ = false;
    std::map<std::size_t, std::optional<std::string>> textsBefore_;  // in a batch: each changed slot's text before it
};

}  // namespace morvane
