/*
 * Ranks visited pages against typed text, either by scoring a whole list or through an index that
 * scores only pages that can still win. The index keeps pages in numbered slots, with an address
 * map, a newest-first order and per-trigram row counts beside them; an in-memory SQLite database
 * holds their texts under the same numbers. Changes pass through apply, memory first and SQLite
 * after, and update can reverse both. rank walks the newest pages into a heap and asks SQLite for
 * candidates once few can still enter. SQLite only proposes pages; ranked scores them, as it does
 * for scan.
 */
#include "MorvaneCore/CommandBar/HistoryRanking.h"

#include <algorithm>
#include <utility>

#include <sqlite3.h>

#include "MorvaneCore/CommandBar/CommandBarProfileScope.h"
#include "MorvaneCore/CommandBar/CommandBarRanking.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

using HistoryRanking::Row;

// The entry is kept because ties are settled by its visit time and count. It is borrowed from the
// caller's list or from a slot, so a Ranked must not outlive a change to either.
struct Ranked {
    Row row;
    const HistoryEntry* entry;
};

bool rankedBefore(const Ranked& a, const Ranked& b) { return HistoryRanking::before(a.row, *a.entry, b.row, *b.entry); }

// Orders only the places that are kept. rank ends here too, because heap order is not result
// order. Five hits with a limit of 10 give five rows.
std::vector<Row> rows(std::vector<Ranked> ranked, std::size_t limit) {
    const auto keep = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(), rankedBefore);
    std::vector<Row> out;
    out.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i) out.push_back(std::move(ranked[i].row));
    return out;
}

// Both scan and rank pass pages through here, so they agree on what counts as a match. The
// threshold is tested before the recency bonus is added: a recent visit cannot lift a weak match
// over it, only move a good one up.
std::optional<Ranked> ranked(const HistoryEntry& entry, const CommandBarScore::Key& key, const CommandBarScore::Query& query, Date now,
                             const std::optional<UUID>& profile) {
    if (!CommandBarProfileScope::suggests(entry, profile)) return std::nullopt;
    const double score = CommandBarScore::score(query, key);
    if (score < HistoryRanking::leastScore) return std::nullopt;
    const double rank = score + CommandBarRanking::recencyBoost(secondsBetween(entry.lastVisit, now));
    return Ranked{{entry.url, score, rank}, &entry};
}

// In rank such a query has a lower top score, 95 instead of 100, and is looked up by one of its
// terms, not by its whole text.
bool isMultiTerm(const CommandBarScore::Query& query) {
    return query.tokens.size() >= 2 && query.text.find(' ') != std::string::npos;
}

// Counts the bytes that do not continue a character, so C3 A9 counts as 1 although it is two bytes
// long.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text SQLite searches: every byte sequence the scorer could find for a row of 55 or more.
// The host is nearly always in the address already.
std::string searchedText(const CommandBarScore::Key& key) {
    // Must depend on the key alone. A row leaves the full-text table and the trigram counts by
    // building this text again, and one differing byte would leave stale entries behind.
    std::string text;
    const bool hostInAddress = key.urlBytes.find(key.hostBytes) != std::string::npos;
    text.reserve(key.titleBytes.size() + key.urlBytes.size() + (hostInAddress ? 0 : key.hostBytes.size()) + 2);
    // The line break keeps the parts from matching across their seam: "ab" and "cd" become
    // "ab\ncd", which does not hold "abcd".
    text.append(key.titleBytes).append("\n").append(key.urlBytes);
    if (!hostInAddress) text.append("\n").append(key.hostBytes);
    return text;
}

// Where each character starts (and the end), a character being a byte that does not continue
// one and the continuing bytes after it, as SQLite's trigrams count them.
template <class Each>
void eachTrigram(std::string_view text, const Each& each) {
    // A sliding window of four starts: three characters and the point where the third ends. "abcd"
    // gives "abc" when i is 3 and "bcd" when i is 4, both with offsets 1 and 2. Under three
    // characters `each` is not called.
    std::size_t starts[4];
    std::size_t held = 0;
    // Runs one step past the last byte, since the end of the text closes the last trigram.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (held == 4) {
            starts[0] = starts[1], starts[1] = starts[2], starts[2] = starts[3];
            held = 3;
        }
        starts[held++] = i;
        if (held == 4) each(text.substr(starts[0], starts[3] - starts[0]), starts[1] - starts[0], starts[2] - starts[0]);
    }
}

std::vector<std::string> trigrams(std::string_view text) {
    std::vector<std::string> out;
    eachTrigram(text, [&](std::string_view trigram, std::size_t, std::size_t) { out.emplace_back(trigram); });
    return out;
}

// The code point of one character in its shortest UTF-8 form, else none.
std::optional<std::uint32_t> codePoint(std::string_view c) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c[i])); };
    switch (c.size()) {
    case 1:
        if (at(0) < 0x80) return at(0);
        return std::nullopt;
    case 2:
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, hence the lower bound. C3 A9
        // gives 3 << 6 | 0x29, which is 233.
        if (at(0) >= 0xC2 && at(0) <= 0xDF) return (at(0) & 0x1F) << 6 | (at(1) & 0x3F);
        return std::nullopt;
    case 3: {
        if ((at(0) & 0xF0) != 0xE0) return std::nullopt;
        const std::uint32_t v = (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
        // Below 0x800 two bytes would have been enough, and D800 to DFFF are surrogates. Either
        // way the trigram is counted by its bytes instead.
        if (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
        return v;
    }
    case 4: {
        if ((at(0) & 0xF8) != 0xF0) return std::nullopt;
        const std::uint32_t v = (at(0) & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
        if (v < 0x10000 || v > 0x10FFFF) return std::nullopt;
        return v;
    }
    default:
        return std::nullopt;
    }
}

// Three code points of 21 bits each, plus one so that no trigram packs to 0.
std::optional<std::uint64_t> packed(std::string_view trigram, std::size_t second, std::size_t third) {
    // `second` and `third` are byte offsets within the trigram, as eachTrigram reports them. One
    // character that does not decode makes the whole trigram none.
    const auto a = codePoint(trigram.substr(0, second));
    const auto b = codePoint(trigram.substr(second, third - second));
    const auto c = codePoint(trigram.substr(third));
    if (!a || !b || !c) return std::nullopt;
    // Must give the same number as the packing in count, or lookups would miss. 21 bits hold
    // values up to 0x1FFFFF, above the last code point 0x10FFFF, so the three fields cannot
    // overlap.
    return (std::uint64_t(*a) << 42 | std::uint64_t(*b) << 21 | *c) + 1;
}

// `mask` is the table size less one, which works only when the size is a power of two. The mixing
// matters because a key's low bits come from its third character alone.
std::size_t cellOf(std::uint64_t key, std::size_t mask) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & mask;
}

// One trigram as a full-text query: a quoted string, its quotes doubled, so nothing in it is syntax.
std::string phrase(std::string_view trigram) {
    std::string out = "\"";
    for (char c : trigram) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// The handle is null when SQLite could not allocate a connection, and then there is nothing to ask
// for a message.
std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

}  // namespace

namespace HistoryRanking {

// The scorer compares exactly, so this must fold case the same way as query does. An address that
// does not parse or has no host gets an empty host and can still match by title or address.
CommandBarScore::Key key(const HistoryEntry& entry) {
    const auto url = URL::parse(entry.url);
    const auto host = url ? url->host() : std::nullopt;
    return CommandBarScore::Key(Text::lowercased(entry.title), Text::lowercased(entry.url), host ? Text::lowercased(*host) : "");
}

// Blank input gives none, which scan and rank turn into an empty result.
std::optional<CommandBarScore::Query> query(std::string_view typed) {
    const auto text = Text::lowercased(Text::trimmingWhitespace(typed));
    if (text.empty()) return std::nullopt;
    return CommandBarScore::Query(text);
}

// Compares down to the address, so two different pages never tie and scan and rank order equal
// ranks alike. canEnter in rank repeats the first two steps and must change along with them.
bool before(const Row& a, const HistoryEntry& entryA, const Row& b, const HistoryEntry& entryB) {
    if (a.rank != b.rank) return a.rank > b.rank;
    if (entryA.lastVisit != entryB.lastVisit) return entryA.lastVisit > entryB.lastVisit;
    if (entryA.visitCount != entryB.visitCount) return entryA.visitCount > entryB.visitCount;
    return entryA.url < entryB.url;
}

// Prepares all keys on each call; a list searched again and again is better served by keeping its
// keys and using the form below.
std::vector<Row> scan(const std::vector<HistoryEntry>& entries, std::string_view typed, Date now, const std::optional<UUID>& profile,
                      std::size_t limit) {
    std::vector<CommandBarScore::Key> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) keys.push_back(key(entry));
    return scan(entries, keys, typed, now, profile, limit);
}

// `keys[i]` must have been made from `entries[i]`. If the lengths differ, the surplus of the
// longer list is ignored.
std::vector<Row> scan(const std::vector<HistoryEntry>& entries, const std::vector<CommandBarScore::Key>& keys, std::string_view typed,
                      Date now, const std::optional<UUID>& profile, std::size_t limit) {
    const auto q = query(typed);
    if (!q || limit == 0) return {};
    std::vector<Ranked> found;
    for (std::size_t i = 0; i < entries.size() && i < keys.size(); ++i)
        if (auto r = ranked(entries[i], keys[i], *q, now, profile)) found.push_back(std::move(*r));
    return rows(std::move(found), limit);
}

}  // namespace HistoryRanking

// Answers for a text that is exactly one trigram, else 0: a longer text yields only pieces shorter
// than itself, which the size test turns away, and a shorter one yields none.
std::size_t TrigramCounts::of(std::string_view trigram) const {
    std::size_t found = 0;
    eachTrigram(trigram, [&](std::string_view whole, std::size_t second, std::size_t third) {
        if (whole.size() != trigram.size()) return;
        if (auto key = packed(whole, second, third)) {
            const Cell* cell = find(*key);
            found = cell ? cell->rows : 0;
        } else if (auto it = other_.find(std::string(whole)); it != other_.end()) {
            found = it->second;
        }
    });
    return found;
}

TrigramCounts::Cell* TrigramCounts::find(std::uint64_t key) { return const_cast<Cell*>(std::as_const(*this).find(key)); }

// Probes from the key's home cell to the key or the first empty cell. The loop has no other end,
// so the table must keep an empty cell; count sees to that by growing it in time.
const TrigramCounts::Cell* TrigramCounts::find(std::uint64_t key) const {
    if (cells_.empty()) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t at = cellOf(key, mask);; at = (at + 1) & mask) {
        if (cells_[at].key == key) return &cells_[at];
        if (cells_[at].key == 0) return nullptr;
    }
}

// Linear probing with no tombstones: the cells after the emptied one that would no longer be
// reached move back into it.
void TrigramCounts::erase(Cell* cell) {
    const std::size_t mask = cells_.size() - 1;
    std::size_t hole = static_cast<std::size_t>(cell - cells_.data());
    cells_[hole] = {};
    --used_;
    // Follows the run of filled cells. With the hole at 5, a cell at 7 whose home is 6 stays,
    // since a probe from 6 does not cross 5. One whose home is 5 moves there, and 7 becomes the
    // hole.
    for (std::size_t at = (hole + 1) & mask; cells_[at].key != 0; at = (at + 1) & mask) {
        // The run may wrap round the end. With the hole at 1023 and `at` 0, a key with home 1023
        // moves back, while one with home 0 stays.
        const std::size_t home = cellOf(cells_[at].key, mask);
        // Whether `home` lies cyclically in (hole, at]: then the cell is still reached.
        const bool reached = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (reached) continue;
        cells_[hole] = cells_[at];
        cells_[at] = {};
        hole = at;
    }
}

// Doubling from 1024 keeps the size a power of two. Keys are placed anew because their home cells
// depend on the size, so cell pointers taken earlier are no longer valid.
void TrigramCounts::grow() {
    std::vector<Cell> old(std::max<std::size_t>(1024, cells_.size() * 2));
    old.swap(cells_);
    const std::size_t mask = cells_.size() - 1;
    for (const auto& cell : old) {
        if (cell.key == 0) continue;
        std::size_t at = cellOf(cell.key, mask);
        while (cells_[at].key != 0) at = (at + 1) & mask;
        cells_[at] = cell;
    }
}

// Adds one row's trigrams when `by` is positive, else takes them away. A trigram counts once
// however often the text repeats it, so "aaaa" adds 1 to "aaa": the numbers are rows, not
// occurrences. Taking away needs the very text that was added, or the counts drift.
void TrigramCounts::count(std::string_view text, int by) {
    packed_.clear();
    unpacked_.clear();
    // Each character is decoded once; a trigram packs when its three characters did.
    constexpr std::uint64_t none = ~std::uint64_t(0);
    // The marker cannot be mistaken for a character, as code points end at 0x10FFFF.
    std::uint64_t points[3] = {none, none, none};
    std::size_t starts[4];
    std::size_t held = 0;
    for (std::size_t i = 0, next = 0; i < text.size(); i = next) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            next = i + 1;
            continue;
        }
        next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        const auto point = codePoint(text.substr(i, next - i));
        if (held == 3) {
            starts[0] = starts[1], starts[1] = starts[2], starts[2] = starts[3];
            points[0] = points[1], points[1] = points[2];
            held = 2;
        }
        starts[held] = i;
        // The end of this character is stored as the next start, so a trigram is complete as soon
        // as its third character is read.
        starts[held + 1] = next;
        points[held] = point ? *point : none;
        if (++held < 3) continue;
        if (points[0] != none && points[1] != none && points[2] != none) packed_.push_back((points[0] << 42 | points[1] << 21 | points[2]) + 1);
        else unpacked_.emplace_back(text.substr(starts[0], starts[3] - starts[0]));
    }
    std::sort(packed_.begin(), packed_.end());
    packed_.erase(std::unique(packed_.begin(), packed_.end()), packed_.end());
    for (const auto key : packed_) {
        if (by > 0) {
            // At most half full, so a probe stays short.
            if ((used_ + 1) * 2 > cells_.size()) grow();
            // Taken after any growth, which changes the size and with it the home cells.
            const std::size_t mask = cells_.size() - 1;
            std::size_t at = cellOf(key, mask);
            while (cells_[at].key != 0 && cells_[at].key != key) at = (at + 1) & mask;
            if (cells_[at].key == 0) {
                cells_[at].key = key;
                ++used_;
            }
            ++cells_[at].rows;
        } else if (Cell* cell = find(key); cell && --cell->rows == 0) {
            erase(cell);
        }
    }
    std::sort(unpacked_.begin(), unpacked_.end());
    unpacked_.erase(std::unique(unpacked_.begin(), unpacked_.end()), unpacked_.end());
    // Trigrams with a character that did not decode follow the same rule, in a map keyed by their
    // bytes.
    for (auto& trigram : unpacked_) {
        if (by > 0) {
            ++other_[std::move(trigram)];
        } else if (auto it = other_.find(trigram); it != other_.end() && --it->second == 0) {
            other_.erase(it);
        }
    }
}

std::expected<std::unique_ptr<HistoryIndex>, std::string> HistoryIndex::build(const std::vector<HistoryEntry>& entries) {
    // Owned from the start, so an early return closes the database through the destructor.
    std::unique_ptr<HistoryIndex> index(new HistoryIndex());
    auto fail = [&](std::string_view what) {
        return std::unexpected("The history index could not be " + std::string(what) + ": " + errorOf(index->db_));
    };
    if (sqlite3_open_v2(":memory:", &index->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return fail("opened");
    // Row texts for "holds", and the three texts a row can start with for "begins with". The
    // texts are the slots' own, so SQLite keeps neither a copy nor their sizes; a row's text
    // leaves the index by naming it again.
    const char* schema =
        "CREATE VIRTUAL TABLE pages USING fts5(text, tokenize = 'trigram case_sensitive 1', detail = none, content = '',"
        " columnsize = 0);"
        "CREATE TABLE fields(id INTEGER PRIMARY KEY, title TEXT, host TEXT, bare TEXT);";
    // Made once the table is filled: one sort each instead of a tree grown row by row.
    const char* fieldIndexes =
        "CREATE INDEX fields_title ON fields(title);"
        "CREATE INDEX fields_host ON fields(host);"
        "CREATE INDEX fields_bare ON fields(bare);";
    if (sqlite3_exec(index->db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("made");
    // Terms wait in memory up to this much before they are written out: a build of a long history
    // writes them once, not in pieces to be merged again.
    if (sqlite3_exec(index->db_, "INSERT INTO pages(pages, rank) VALUES ('hashsize', 67108864)", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("made");
    // Each statement is stored under its enumerator, so the order here is free. Both full-text
    // writes take the slot as ?1 and the text as ?2, which lets writeText serve either.
    const std::pair<Statement, const char*> texts[] = {
        {Statement::addText, "INSERT INTO pages(rowid, text) VALUES (?1, ?2)"},
        {Statement::eraseText, "INSERT INTO pages(pages, rowid, text) VALUES ('delete', ?1, ?2)"},
        {Statement::addFields, "INSERT OR REPLACE INTO fields(id, title, host, bare) VALUES (?1, ?2, ?3, ?4)"},
        {Statement::eraseFields, "DELETE FROM fields WHERE id = ?1"},
        {Statement::containing, "SELECT rowid FROM pages WHERE pages MATCH ?1"},
        {Statement::titleStarts, "SELECT id FROM fields WHERE title >= ?1 AND title < ?2"},
        {Statement::hostStarts, "SELECT id FROM fields WHERE host >= ?1 AND host < ?2"},
        {Statement::bareHostStarts, "SELECT id FROM fields WHERE bare >= ?1 AND bare < ?2"},
        {Statement::begin, "BEGIN"},
        {Statement::commit, "COMMIT"},
        {Statement::rollback, "ROLLBACK"},
    };
    for (const auto& [which, text] : texts)
        if (sqlite3_prepare_v2(index->db_, text, -1, &index->statements_[static_cast<int>(which)], nullptr) != SQLITE_OK) return fail("made");
    // One transaction spares a commit for each page.
    if (sqlite3_exec(index->db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("filled");
    index->slots_.reserve(entries.size());
    index->byURL_.reserve(entries.size());
    // An address listed twice ends in one slot with the later entry's data. No undo list is
    // needed, as a failed build is thrown away whole.
    for (const auto& entry : entries) {
        if (auto written = index->apply(entry, nullptr); !written) return std::unexpected(written.error());
    }
    if (sqlite3_exec(index->db_, fieldIndexes, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("made");
    if (sqlite3_exec(index->db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("filled");
    return index;
}

HistoryIndex::~HistoryIndex() {
    // Statements go first: SQLite does not close a connection while any of them remains.
    for (auto* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

namespace {

// For statements that return no rows, as a row would count as failure. The reset happens on
// failure too, so the statement can be used again.
bool run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass temporaries such as
// the result of searchedText.
void bindText(sqlite3_stmt* statement, int at, std::string_view text) {
    sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string HistoryIndex::failure() const { return "The history index could not be updated: " + errorOf(db_); }

// When erasing, `text` must be exactly what was indexed under this slot: the full-text table
// stores no content and works out what to drop from the text it is given.
bool HistoryIndex::writeText(Statement which, std::size_t slot, std::string_view text) {
    auto* statement = statements_[static_cast<int>(which)];
    sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(slot));
    bindText(statement, 2, text);
    return run(statement);
}

// Takes a slot out of both tables. It relies on the caller's open transaction to undo the first
// step if the second fails.
std::expected<void, std::string> HistoryIndex::erase(std::size_t slot, const CommandBarScore::Key& key) {
    auto* fields = statements_[static_cast<int>(Statement::eraseFields)];
    sqlite3_bind_int64(fields, 1, static_cast<sqlite3_int64>(slot));
    if (!writeText(Statement::eraseText, slot, searchedText(key)) || !run(fields)) return std::unexpected(failure());
    return {};
}

// Brings SQLite in line with a slot that already holds its new key. `before` is the key it
// replaces, or null for a new slot.
std::expected<void, std::string> HistoryIndex::write(std::size_t slot, const CommandBarScore::Key* before) {
    const auto& key = slots_[slot].key;
    if (batching_) {
        // The transaction opens at the first page whose text changed, so a batch of plain revisits
        // leaves SQLite alone.
        if (!begun_) {
            if (!run(statements_[static_cast<int>(Statement::begin)])) return std::unexpected(failure());
            begun_ = true;
        }
        // Only the first text per slot is kept, since that is what the full-text table still
        // holds. A title going from A to B to C in one batch erases A and adds C. A slot made in
        // the batch keeps none and erases nothing.
        textsBefore_.try_emplace(slot, before ? std::optional(searchedText(*before)) : std::nullopt);
    } else {
        if (before && !writeText(Statement::eraseText, slot, searchedText(*before))) return std::unexpected(failure());
        if (!writeText(Statement::addText, slot, searchedText(key))) return std::unexpected(failure());
    }
    auto* fields = statements_[static_cast<int>(Statement::addFields)];
    sqlite3_bind_int64(fields, 1, static_cast<sqlite3_int64>(slot));
    bindText(fields, 2, key.titleBytes);
    bindText(fields, 3, key.hostBytes);
    bindText(fields, 4, key.bareHostBytes);
    if (!run(fields)) return std::unexpected(failure());
    return {};
}

// The full-text table keeps a transaction's rows in memory only while they come in rising order:
// one out of order writes out all it holds first. A batch's texts go in at its end, by slot.
std::expected<void, std::string> HistoryIndex::writeTexts() {
    // The new text is read from the slot, so a page changed several times is written once, in its
    // final form.
    for (const auto& [slot, before] : textsBefore_) {
        if (before && !writeText(Statement::eraseText, slot, *before)) return std::unexpected(failure());
        if (!writeText(Statement::addText, slot, searchedText(slots_[slot].key))) return std::unexpected(failure());
    }
    return {};
}

// Adds a page or replaces the one with the same address. Memory changes first and stays changed if
// SQLite fails; the undo record is pushed even then, so update can reverse this entry as well.
std::expected<void, std::string> HistoryIndex::apply(const HistoryEntry& entry, std::vector<Undo>* undo) {
    // A new page's number is its position in `slots_`, so the slot must be appended right after
    // the number is given out.
    auto [it, added] = byURL_.try_emplace(entry.url, slots_.size());
    if (added) slots_.push_back({});
    const auto id = it->second;
    auto& slot = slots_[id];
    auto key = HistoryRanking::key(entry);
    // Most visits change only the time and the counts: nothing SQLite holds.
    const bool sameText = !added && key.titleBytes == slot.key.titleBytes && key.urlBytes == slot.key.urlBytes &&
                          key.hostBytes == slot.key.hostBytes;
    // The order goes by visit time, so the old place has to be removed while the slot still holds
    // the old time.
    if (!added) newest_.erase({slot.entry.lastVisit, id});
    Slot before{std::move(slot.entry), std::move(slot.key), slot.alive};
    if (!added && !sameText) trigrams_.count(searchedText(before.key), -1);
    slot.entry = entry;
    slot.key = std::move(key);
    slot.alive = true;
    newest_.insert({entry.lastVisit, id});
    std::expected<void, std::string> written;
    if (!sameText) {
        trigrams_.count(searchedText(slot.key), 1);
        written = write(id, added ? nullptr : &before.key);
    }
    // `before` is moved away only here, after write has read its key.
    if (undo) undo->push_back({id, added ? std::nullopt : std::optional<Slot>(std::move(before))});
    return written;
}

// Last change first, so each slot ends as it was before the batch.
void HistoryIndex::takeBack(std::vector<Undo>& undo) {
    for (auto change = undo.rbegin(); change != undo.rend(); ++change) {
        auto& slot = slots_[change->slot];
        newest_.erase({slot.entry.lastVisit, change->slot});
        // The same test as in apply, so trigram counts are reversed exactly where they were
        // changed.
        const bool sameText = change->before && change->before->key.titleBytes == slot.key.titleBytes &&
                              change->before->key.urlBytes == slot.key.urlBytes && change->before->key.hostBytes == slot.key.hostBytes;
        if (!sameText) trigrams_.count(searchedText(slot.key), -1);
        if (!change->before) {
            // Added by the batch: the last slot, as later additions were taken back already.
            byURL_.erase(slot.entry.url);
            slots_.pop_back();
            continue;
        }
        slot = std::move(*change->before);
        newest_.insert({slot.entry.lastVisit, change->slot});
        if (!sameText) trigrams_.count(searchedText(slot.key), 1);
    }
    undo.clear();
}

std::expected<void, std::string> HistoryIndex::update(const HistoryEntry& entry) { return update(std::span(&entry, 1)); }

// All or nothing: entries are applied in turn, the texts held back are written, and one commit
// ends the batch. On failure the rollback restores SQLite and takeBack restores memory.
std::expected<void, std::string> HistoryIndex::update(std::span<const HistoryEntry> entries) {
    std::vector<Undo> undo;
    undo.reserve(entries.size());
    batching_ = true;
    std::expected<void, std::string> done;
    for (const auto& entry : entries)
        if (done = apply(entry, &undo); !done) break;
    if (done && begun_) done = writeTexts();
    if (done && begun_ && !run(statements_[static_cast<int>(Statement::commit)])) done = std::unexpected(failure());
    if (!done) {
        if (begun_) run(statements_[static_cast<int>(Statement::rollback)]);
        takeBack(undo);
    }
    // Cleared on success and failure alike, or the next call would believe that a transaction is
    // still open.
    batching_ = begun_ = false;
    textsBefore_.clear();
    return done;
}

// An unknown address counts as success. Here SQLite goes first and memory changes only after the
// commit, so a failure needs no undo list.
std::expected<void, std::string> HistoryIndex::remove(std::string_view url) {
    auto it = byURL_.find(std::string(url));
    if (it == byURL_.end()) return {};
    const auto id = it->second;
    auto& slot = slots_[id];
    // Both of its rows go, or neither.
    if (!run(statements_[static_cast<int>(Statement::begin)])) return std::unexpected(failure());
    auto erased = erase(id, slot.key);
    if (erased && !run(statements_[static_cast<int>(Statement::commit)])) erased = std::unexpected(failure());
    if (!erased) {
        run(statements_[static_cast<int>(Statement::rollback)]);
        return erased;
    }
    byURL_.erase(it);
    newest_.erase({slot.entry.lastVisit, id});
    // Must come before the key is cleared, because the text is rebuilt from it.
    trigrams_.count(searchedText(slot.key), -1);
    // The slot stays as an empty place, since slot numbers are both positions here and row ids in
    // SQLite. The same address added later gets a new slot.
    slot.alive = false;
    slot.key = {};
    return {};
}

// Appends to `into`, so several queries can gather in one list. When it returns false the list may
// hold part of the rows, and the caller has to drop them.
bool HistoryIndex::find(Statement which, const std::string& text, std::vector<std::size_t>& into) const {
    auto* statement = statements_[static_cast<int>(which)];
    if (which == Statement::containing) {
        bindText(statement, 1, text);
    } else {
        // Every text that begins with `text` sorts from it up to it followed by 0xFF, a byte
        // UTF-8 never holds.
        bindText(statement, 1, text);
        bindText(statement, 2, text + "\xFF");
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) into.push_back(static_cast<std::size_t>(sqlite3_column_int64(statement, 0)));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

// Gives the row count of the piece's rarest trigram, which is an upper limit on the rows holding
// the piece, and a query for its rarest trigrams. None when the piece has fewer than three
// characters.
std::optional<std::pair<std::size_t, std::string>> HistoryIndex::rarest(std::string_view piece) const {
    std::vector<std::pair<std::size_t, std::string>> held;
    for (auto& trigram : trigrams(piece)) held.emplace_back(trigrams_.of(trigram), std::move(trigram));
    if (held.empty()) return std::nullopt;
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    // A row holding the piece holds each of its trigrams: asking for the rarest few together
    // names fewer rows than the rarest alone, where the piece is made of common ones. A trigram
    // far more common than the rarest would cost SQLite more to read than it spares.
    constexpr std::size_t asked = 4;
    // One phrase per trigram, as a table with detail = none cannot match longer phrases. With
    // counts of 10, 30, 40 and 90 the first three are asked for, as 90 exceeds 4 * 10. A row may
    // hold the trigrams apart, so hits still need scoring.
    std::string match;
    for (std::size_t i = 0; i < held.size() && i < asked && held[i].first <= 4 * held.front().first; ++i)
        match += (i ? " AND " : "") + phrase(held[i].second);
    return std::pair(held.front().first, std::move(match));
}

std::vector<HistoryRanking::Row> HistoryIndex::rank(std::string_view typed, Date now, const std::optional<UUID>& profile,
                                                    std::size_t limit) const {
    const auto q = HistoryRanking::query(typed);
    if (!q || limit == 0) return {};
    const bool multi = isMultiTerm(*q);
    // Serves as the upper limit for pages not yet scored; set too low, it would end the walk
    // before pages that belong in the result.
    const double best = multi ? 95 : 100;

    std::vector<Ranked> heap;  // the worst row kept on top
    auto consider = [&](std::size_t id) {
        auto r = ranked(slots_[id].entry, slots_[id].key, *q, now, profile);
        if (!r) return;
        heap.push_back(std::move(*r));
        // The standard heap keeps the element that sorts last on top, and rankedBefore puts better
        // rows first. The top is therefore the worst row, the one to drop: with a limit of 10, the
        // eleventh push evicts it.
        std::push_heap(heap.begin(), heap.end(), rankedBefore);
        if (heap.size() > limit) {
            std::pop_heap(heap.begin(), heap.end(), rankedBefore);
            heap.pop_back();
        }
    };
    // Whether an entry last visited then, scoring at most `score`, can still take a place.
    auto canEnter = [&](Date lastVisit, double score) {
        if (heap.size() < limit) return true;
        const auto& worst = heap.front();
        const double reach = score + CommandBarRanking::recencyBoost(secondsBetween(lastVisit, now));
        // On equal reach only an entry at least as recent can win, because ties go to the later
        // visit. Visit counts are not weighed here, so equal times let the page through to be
        // scored.
        return reach > worst.row.rank || (reach == worst.row.rank && lastVisit >= worst.entry->lastVisit);
    };

    // The longest piece, which every row holds.
    const std::string* longest = &q->bytes;
    if (multi) {
        // The whole text need not occur in a row that matches several terms, so only a single term
        // can be looked up. Of equally long terms the first is kept.
        longest = &q->tokens.front().bytes;
        for (const auto& token : q->tokens)
            if (codePoints(token.bytes) > codePoints(*longest)) longest = &token.bytes;
    }
    const auto holding = codePoints(*longest) >= 3 ? rarest(*longest) : std::nullopt;

    // Newest first, where the recency bonus is largest, a stretch at a time. After each stretch
    // the rows still in reach of the older rest decide: SQLite finds them when it can name few
    // enough, else the walk goes on.
    constexpr std::size_t stretch = 256;
    auto at = newest_.begin();
    std::size_t seen = 0;
    std::vector<std::size_t> candidates;
    bool found = false;
    if (newest_.empty() || (holding && holding->first == 0)) return {};
    // A piece few rows hold: those rows are all there is to score.
    if (holding && holding->first <= stretch) found = find(Statement::containing, holding->second, candidates);
    if (!found) candidates.clear();
    while (!found) {
        for (const auto end = seen + stretch; at != newest_.end() && seen < end; ++at, ++seen) {
            // Pages only get older from here, so when this one cannot enter with the top score, no
            // later one can.
            if (!canEnter(at->first, best)) return rows(std::move(heap), limit);
            consider(at->second);
        }
        if (at == newest_.end()) return rows(std::move(heap), limit);
        // The newest page not yet walked: its recency bonus limits that of the remaining pages.
        const Date from = at->first;
        auto outOfReach = [&](double level) { return !canEnter(from, level); };
        if (outOfReach(best)) return rows(std::move(heap), limit);
        // For one term, once 95 cannot enter, title prefixes are enough; while 95 can but 85
        // cannot, host prefixes are asked for too. The levels must agree with the scorer, or a
        // page scoring above one without being named by its query would be lost.
        if ((multi && outOfReach(75)) || (!multi && outOfReach(95))) {
            found = find(Statement::titleStarts, q->bytes, candidates);
        } else if (!multi && outOfReach(85)) {
            found = find(Statement::titleStarts, q->bytes, candidates) && find(Statement::hostStarts, q->bytes, candidates) &&
                    find(Statement::bareHostStarts, q->bytes, candidates);
        } else if (holding && holding->first * 4 <= newest_.size() - seen) {
            // Asked only when the rows are at most a quarter of the pages left: 1000 rows against
            // 5000 pages go to SQLite, against 3000 the walk goes on.
            found = holding->first == 0 || find(Statement::containing, holding->second, candidates);
        }
        // A failed query may have left some rows behind. They are dropped and the walk continues,
        // so an SQLite error costs time, not results.
        if (!found) candidates.clear();
    }
    // `at` is not the end here, as the loop returns in that case. If the lookup before the walk
    // succeeded, this is the newest page and none is skipped below.
    const Place rest = *at;
    std::sort(candidates.begin(), candidates.end());
    // A page can match by title, host and bare host at once, and pushed twice it would take two
    // places in the result.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (auto id : candidates) {
        if (id >= slots_.size() || !slots_[id].alive) continue;
        // Entries before the rest were walked already.
        if (Newer{}({slots_[id].entry.lastVisit, id}, rest)) continue;
        consider(id);
    }
    return rows(std::move(heap), limit);
}

}  // namespace morvane
