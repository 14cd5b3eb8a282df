#include "MorvaneCore/CommandBar/HistoryRanking.h"

#include <algorithm>

#include <sqlite3.h>

#include "MorvaneCore/CommandBar/CommandBarProfileScope.h"
#include "MorvaneCore/CommandBar/CommandBarRanking.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

using HistoryRanking::Row;

struct Ranked {
    Row row;
    const HistoryEntry* entry;
};

bool rankedBefore(const Ranked& a, const Ranked& b) { return HistoryRanking::before(a.row, *a.entry, b.row, *b.entry); }

std::vector<Row> rows(std::vector<Ranked> ranked, std::size_t limit) {
    const auto keep = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(), rankedBefore);
    std::vector<Row> out;
    out.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i) out.push_back(std::move(ranked[i].row));
    return out;
}

std::optional<Ranked> ranked(const HistoryEntry& entry, const CommandBarScore::Key& key, const CommandBarScore::Query& query, Date now,
                             const std::optional<UUID>& profile) {
    if (!CommandBarProfileScope::suggests(entry, profile)) return std::nullopt;
    const double score = CommandBarScore::score(query, key);
    if (score < HistoryRanking::leastScore) return std::nullopt;
    const double rank = score + CommandBarRanking::recencyBoost(secondsBetween(entry.lastVisit, now));
    return Ranked{{entry.url, score, rank}, &entry};
}

bool isMultiTerm(const CommandBarScore::Query& query) {
    return query.tokens.size() >= 2 && query.text.find(' ') != std::string::npos;
}

std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text SQLite searches: every byte sequence the scorer could find for a row of 55 or more.
std::string searchedText(const CommandBarScore::Key& key) { return key.titleBytes + "\n" + key.urlBytes + "\n" + key.hostBytes; }

// Each run of three characters (code points, as SQLite's trigrams count them).
std::vector<std::string> trigrams(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 3 < starts.size(); ++i) out.emplace_back(text.substr(starts[i], starts[i + 3] - starts[i]));
    return out;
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

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

}  // namespace

namespace HistoryRanking {

CommandBarScore::Key key(const HistoryEntry& entry) {
    const auto url = URL::parse(entry.url);
    const auto host = url ? url->host() : std::nullopt;
    return CommandBarScore::Key(Text::lowercased(entry.title), Text::lowercased(entry.url), host ? Text::lowercased(*host) : "");
}

std::optional<CommandBarScore::Query> query(std::string_view typed) {
    const auto text = Text::lowercased(Text::trimmingWhitespace(typed));
    if (text.empty()) return std::nullopt;
    return CommandBarScore::Query(text);
}

bool before(const Row& a, const HistoryEntry& entryA, const Row& b, const HistoryEntry& entryB) {
    if (a.rank != b.rank) return a.rank > b.rank;
    if (entryA.lastVisit != entryB.lastVisit) return entryA.lastVisit > entryB.lastVisit;
    if (entryA.visitCount != entryB.visitCount) return entryA.visitCount > entryB.visitCount;
    return entryA.url < entryB.url;
}

std::vector<Row> scan(const std::vector<HistoryEntry>& entries, std::string_view typed, Date now, const std::optional<UUID>& profile,
                      std::size_t limit) {
    std::vector<CommandBarScore::Key> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) keys.push_back(key(entry));
    return scan(entries, keys, typed, now, profile, limit);
}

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

std::expected<std::unique_ptr<HistoryIndex>, std::string> HistoryIndex::build(const std::vector<HistoryEntry>& entries) {
    std::unique_ptr<HistoryIndex> index(new HistoryIndex());
    auto fail = [&](std::string_view what) {
        return std::unexpected("The history index could not be " + std::string(what) + ": " + errorOf(index->db_));
    };
    if (sqlite3_open_v2(":memory:", &index->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return fail("opened");
    // Row texts for "holds", and the three texts a row can start with for "begins with".
    const char* schema =
        "CREATE VIRTUAL TABLE pages USING fts5(text, tokenize = 'trigram case_sensitive 1', detail = none);"
        "CREATE TABLE fields(id INTEGER PRIMARY KEY, title TEXT, host TEXT, bare TEXT);"
        "CREATE INDEX fields_title ON fields(title);"
        "CREATE INDEX fields_host ON fields(host);"
        "CREATE INDEX fields_bare ON fields(bare);";
    if (sqlite3_exec(index->db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("made");
    const std::pair<Statement, const char*> texts[] = {
        {Statement::addText, "INSERT INTO pages(rowid, text) VALUES (?1, ?2)"},
        {Statement::eraseText, "DELETE FROM pages WHERE rowid = ?1"},
        {Statement::addFields, "INSERT OR REPLACE INTO fields(id, title, host, bare) VALUES (?1, ?2, ?3, ?4)"},
        {Statement::eraseFields, "DELETE FROM fields WHERE id = ?1"},
        {Statement::containing, "SELECT rowid FROM pages WHERE pages MATCH ?1"},
        {Statement::titleStarts, "SELECT id FROM fields WHERE title >= ?1 AND title < ?2"},
        {Statement::hostStarts, "SELECT id FROM fields WHERE host >= ?1 AND host < ?2"},
        {Statement::bareHostStarts, "SELECT id FROM fields WHERE bare >= ?1 AND bare < ?2"},
    };
    for (const auto& [which, text] : texts)
        if (sqlite3_prepare_v2(index->db_, text, -1, &index->statements_[static_cast<int>(which)], nullptr) != SQLITE_OK) return fail("made");
    if (sqlite3_exec(index->db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("filled");
    for (const auto& entry : entries) {
        if (auto written = index->update(entry); !written) return std::unexpected(written.error());
    }
    if (sqlite3_exec(index->db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("filled");
    return index;
}

HistoryIndex::~HistoryIndex() {
    for (auto* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

namespace {

bool run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void bindText(sqlite3_stmt* statement, int at, std::string_view text) {
    sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::expected<void, std::string> HistoryIndex::erase(std::size_t slot) {
    for (auto which : {Statement::eraseText, Statement::eraseFields}) {
        auto* statement = statements_[static_cast<int>(which)];
        sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(slot));
        if (!run(statement)) return std::unexpected("The history index could not be updated: " + errorOf(db_));
    }
    return {};
}

std::expected<void, std::string> HistoryIndex::write(std::size_t slot, bool added) {
    if (!added) {
        if (auto erased = erase(slot); !erased) return erased;
    }
    const auto& key = slots_[slot].key;
    auto* text = statements_[static_cast<int>(Statement::addText)];
    sqlite3_bind_int64(text, 1, static_cast<sqlite3_int64>(slot));
    bindText(text, 2, searchedText(key));
    auto* fields = statements_[static_cast<int>(Statement::addFields)];
    sqlite3_bind_int64(fields, 1, static_cast<sqlite3_int64>(slot));
    bindText(fields, 2, key.titleBytes);
    bindText(fields, 3, key.hostBytes);
    bindText(fields, 4, key.bareHostBytes);
    if (!run(text) || !run(fields)) return std::unexpected("The history index could not be updated: " + errorOf(db_));
    return {};
}

std::expected<void, std::string> HistoryIndex::update(const HistoryEntry& entry) {
    auto [it, added] = byURL_.try_emplace(entry.url, slots_.size());
    if (added) slots_.push_back({});
    const auto id = it->second;
    auto& slot = slots_[id];
    auto key = HistoryRanking::key(entry);
    // Most visits change only the time and the counts: nothing SQLite holds.
    const bool sameText = !added && key.titleBytes == slot.key.titleBytes && key.urlBytes == slot.key.urlBytes &&
                          key.hostBytes == slot.key.hostBytes;
    if (!added) {
        newest_.erase({slot.entry.lastVisit, id});
        if (!sameText) count(id, -1);
    }
    slot.entry = entry;
    slot.key = std::move(key);
    slot.alive = true;
    newest_.insert({entry.lastVisit, id});
    if (sameText) return {};
    count(id, 1);
    return write(id, added);
}

std::expected<void, std::string> HistoryIndex::remove(std::string_view url) {
    auto it = byURL_.find(std::string(url));
    if (it == byURL_.end()) return {};
    const auto slot = it->second;
    byURL_.erase(it);
    newest_.erase({slots_[slot].entry.lastVisit, slot});
    count(slot, -1);
    slots_[slot].alive = false;
    slots_[slot].key = {};
    return erase(slot);
}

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

std::optional<std::pair<std::size_t, std::string>> HistoryIndex::rarest(std::string_view piece) const {
    std::optional<std::pair<std::size_t, std::string>> out;
    for (auto& trigram : trigrams(piece)) {
        const auto it = trigramRows_.find(trigram);
        const std::size_t rows = it == trigramRows_.end() ? 0 : it->second;
        if (!out || rows < out->first) out.emplace(rows, std::move(trigram));
        if (rows == 0) break;
    }
    return out;
}

void HistoryIndex::count(std::size_t slot, int by) {
    auto found = trigrams(searchedText(slots_[slot].key));
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (auto& trigram : found) {
        if (by > 0) {
            ++trigramRows_[std::move(trigram)];
        } else if (auto it = trigramRows_.find(trigram); it != trigramRows_.end() && --it->second == 0) {
            trigramRows_.erase(it);
        }
    }
}

std::vector<HistoryRanking::Row> HistoryIndex::rank(std::string_view typed, Date now, const std::optional<UUID>& profile,
                                                    std::size_t limit) const {
    const auto q = HistoryRanking::query(typed);
    if (!q || limit == 0) return {};
    const bool multi = isMultiTerm(*q);
    const double best = multi ? 95 : 100;

    std::vector<Ranked> heap;  // the worst row kept on top
    auto consider = [&](std::size_t id) {
        auto r = ranked(slots_[id].entry, slots_[id].key, *q, now, profile);
        if (!r) return;
        heap.push_back(std::move(*r));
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
        return reach > worst.row.rank || (reach == worst.row.rank && lastVisit >= worst.entry->lastVisit);
    };

    // The longest piece, which every row holds.
    const std::string* longest = &q->bytes;
    if (multi) {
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
    if (holding && holding->first <= stretch) found = find(Statement::containing, phrase(holding->second), candidates);
    if (!found) candidates.clear();
    while (!found) {
        for (const auto end = seen + stretch; at != newest_.end() && seen < end; ++at, ++seen) {
            if (!canEnter(at->first, best)) return rows(std::move(heap), limit);
            consider(at->second);
        }
        if (at == newest_.end()) return rows(std::move(heap), limit);
        const Date from = at->first;
        auto outOfReach = [&](double level) { return !canEnter(from, level); };
        if (outOfReach(best)) return rows(std::move(heap), limit);
        if ((multi && outOfReach(75)) || (!multi && outOfReach(95))) {
            found = find(Statement::titleStarts, q->bytes, candidates);
        } else if (!multi && outOfReach(85)) {
            found = find(Statement::titleStarts, q->bytes, candidates) && find(Statement::hostStarts, q->bytes, candidates) &&
                    find(Statement::bareHostStarts, q->bytes, candidates);
        } else if (holding && holding->first * 4 <= newest_.size() - seen) {
            found = holding->first == 0 || find(Statement::containing, phrase(holding->second), candidates);
        }
        if (!found) candidates.clear();
    }
    const Place rest = *at;
    std::sort(candidates.begin(), candidates.end());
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
