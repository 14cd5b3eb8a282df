/*
 * Keeps several views of the records in state: local (the document as last noted), pending
 * (changes still to send), shadow (what the server last held) and tags. noteLocal() compares a
 * document with local and queues the differences; sync() checks the account, prepares the zone,
 * fetches and then sends, and gives back what the document has to take in. Clashes are settled by
 * MobileSync::winner, whether they come from the feed or from a refused save. The running_ flag
 * covers the whole pass, and a note made meanwhile waits in deferredNote_.
 */
#include "MorvaneKit/Sync/MobileSyncEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>

namespace morvane {

namespace {

constexpr double accountRetry = 3600;

bool kindThenTime(const SyncRecord& a, const SyncRecord& b) {
    if (a.kind != b.kind) return a.kind == SyncRecord::Kind::folder;
    return a.modifiedAt < b.modifiedAt;
}

// Runs one database call, turning an escaped exception into the failure it stands for.
template <class T>
Task<SyncResult<T>> guarded(Task<SyncResult<T>> call) {
    // An escaped exception becomes kind other, which handle() turns into a stopped pass with a
    // backoff, so a throwing call and a failing one end the same way.
    try {
        co_return co_await std::move(call);
    } catch (const std::exception& error) {
        co_return std::unexpected(SyncFailure::other(error.what()));
    } catch (...) {
        co_return std::unexpected(SyncFailure::other("unknown error"));
    }
}

}  // namespace

// Seconds to wait: 30 after the first failure, then 60, 120, 240 and 480; the sixth would give 960
// and is held at 900. Zero failures give 30 as well.
double MobileSyncEngine::backoff(std::int64_t failures) {
    const std::int64_t exponent = std::clamp<std::int64_t>(failures - 1, 0, 10);
    return std::min(30.0 * std::pow(2.0, static_cast<double>(exponent)), 900.0);
}

void MobileSyncEngine::noteLocal(const SidebarDocument& document, Date at) {
    if (running_) {
        // A second note in the same pass replaces the first: a note carries the whole document, so
        // the newest is enough.
        deferredNote_.emplace(document, at);
        return;
    }
    deferredNote_.reset();  // a note kept from a cancelled pass is older than this one
    noteNow(document, at);
}

// With A and B stored and a document of B and C, A becomes a deletion in pending, B is queued if
// its content changed, and C is added to both maps.
void MobileSyncEngine::noteNow(const SidebarDocument& document, Date at) {
    // One walk through the new records and the stored ones side by side in the ids' order: each
    // kept record is updated in its own node, so a note neither searches nor rebuilds the map.
    std::vector<SyncRecord> current = MobileSync::recordList(document, at);
    struct Keyed {
        std::uint64_t high, low;  // the id's order, read once
        SyncRecord* record;
    };
    std::vector<Keyed> sorted;
    sorted.reserve(current.size());
    // The pointers lead into current, which must not grow or shrink from here on.
    for (auto& record : current) sorted.push_back({SyncIDOrder::word(record.id, 0), SyncIDOrder::word(record.id, 1), &record});
    std::sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; });

    const Date stamp = SyncDate::rounded(at);
    // Queues the deletion before erasing, because the iterator's key is still read for the pending
    // entry.
    auto gone = [&](SyncIDMap<SyncRecord>::iterator it) {
        SyncRecord marker = std::move(it->second);
        marker.deleted = true;
        marker.modifiedAt = stamp;
        state.pending.insert_or_assign(it->first, std::move(marker));
        return state.local.erase(it);
    };
    auto held = state.local.begin();
    for (const Keyed& keyed : sorted) {
        SyncRecord* record = keyed.record;
        while (held != state.local.end() && SyncIDOrder{}(held->first, record->id)) held = gone(held);
        if (held != state.local.end() && held->first == record->id) {
            // The pending copy is made first; the next line moves the record away.
            if (!held->second.sameContent(*record)) state.pending.insert_or_assign(record->id, *record);
            held->second = std::move(*record);
            ++held;
        } else {
            state.pending.insert_or_assign(record->id, *record);
            state.local.emplace_hint(held, record->id, std::move(*record));
        }
    }
    while (held != state.local.end()) held = gone(held);
    // Drops what the server already has. A tab opened and closed between two passes leaves a
    // deletion with no shadow and no tag, so nothing is sent; an edit undone before the pass
    // matches its shadow and goes too.
    std::erase_if(state.pending, [&](const auto& entry) {
        const auto& [id, record] = entry;
        auto shadow = state.shadow.find(id);
        if (record.deleted) return (shadow == state.shadow.end() || shadow->second.deleted) && !state.tags.contains(id);
        return shadow != state.shadow.end() && !shadow->second.deleted && shadow->second.sameContent(record);
    });
}

// Notes the document first, so edits made since the pass still compete. An incoming record is held
// back while the pending one wins, and a pending one that loses is dropped, so it isn't sent over
// the record just taken.
std::vector<SyncRecord> MobileSyncEngine::toApply(const std::vector<SyncRecord>& incoming, const SidebarDocument& document, Date at) {
    noteLocal(document, at);
    std::vector<SyncRecord> out;
    for (const auto& record : incoming) {
        auto it = state.pending.find(record.id);
        if (it == state.pending.end()) {
            out.push_back(record);
            continue;
        }
        if (MobileSync::winner(it->second, record) != it->second) {
            state.pending.erase(it);
            out.push_back(record);
        }
    }
    return out;
}

// Makes the document the new baseline without queuing anything, so records applied from a pass
// don't look like local edits at the next note.
void MobileSyncEngine::settle(const SidebarDocument& document, Date now) {
    auto current = MobileSync::records(document, now);
    state.local = SyncIDMap<SyncRecord>(std::make_move_iterator(current.begin()), std::make_move_iterator(current.end()));
}

// The tag is taken even when the local edit wins: the edit then goes out naming the server's
// version just seen and isn't refused for an older one.
void MobileSyncEngine::take(const RemoteSyncRecord& remote, Incoming& incoming) {
    const SyncRecord& r = remote.record;
    if (remote.tag) state.tags.insert_or_assign(r.id, *remote.tag);
    else state.tags.erase(r.id);
    if (auto p = state.pending.find(r.id); p != state.pending.end()) {
        state.shadow.insert_or_assign(r.id, r);
        if (MobileSync::winner(p->second, r) != p->second) {
            state.pending.erase(p);
            incoming.insert_or_assign(r.id, r);
        }
        return;
    }
    if (auto s = state.shadow.find(r.id); s != state.shadow.end() && s->second.sameContent(r) && s->second.modifiedAt == r.modifiedAt)
        return;  // only the tag is new
    state.shadow.insert_or_assign(r.id, r);
    incoming.insert_or_assign(r.id, r);
}

// A deletion loses to a live local edit. Otherwise the last known record, from shadow or else from
// pending, becomes a marker for the document; an id known to neither is ignored.
void MobileSyncEngine::takeDeletion(const UUID& id, Incoming& incoming) {
    state.tags.erase(id);
    std::optional<SyncRecord> base;
    if (auto s = state.shadow.find(id); s != state.shadow.end()) base = s->second;
    else if (auto p = state.pending.find(id); p != state.pending.end()) base = p->second;
    if (!base) return;
    if (auto p = state.pending.find(id); p != state.pending.end() && !p->second.deleted) {
        state.shadow.erase(id);  // the local edit goes out again, untagged
        return;
    }
    state.pending.erase(id);
    base->deleted = true;
    state.shadow.insert_or_assign(id, *base);
    incoming.insert_or_assign(id, *base);
}

Task<std::optional<SyncFailure>> MobileSyncEngine::fetch(SyncDatabase& database, Incoming& incoming) {
    bool reset = false;
    for (;;) {
        auto page = co_await guarded(database.fetchChanges(state.token));
        if (!page) {
            if (page.error().kind == SyncFailure::Kind::changeTokenExpired && !reset) {
                // One restart from the beginning per fetch; a second expiry is returned as the
                // failure.
                reset = true;
                state.token.reset();
                continue;
            }
            co_return page.error();
        }
        for (const auto& remote : page->changed) take(remote, incoming);
        for (const auto& id : page->deleted) takeDeletion(id, incoming);
        // Moved on after the page is taken in, so a pass that fails later resumes behind the last
        // page it handled.
        state.token = page->token;
        if (!page->moreComing) co_return std::nullopt;
    }
}

Task<std::optional<SyncFailure>> MobileSyncEngine::send(SyncDatabase& database, Incoming& incoming) {
    for (int round = 0;;) {
        std::vector<SyncRecord> list;
        list.reserve(state.pending.size());
        for (const auto& [id, record] : state.pending) list.push_back(record);
        std::stable_sort(list.begin(), list.end(), kindThenTime);
        if (list.empty()) co_return std::nullopt;

        std::optional<SyncFailure> failed;
        bool conflicted = false;
        for (std::size_t start = 0; start < list.size(); start += batch) {
            const std::size_t end = std::min(list.size(), start + batch);
            std::vector<RemoteSyncRecord> sent;
            sent.reserve(end - start);
            for (std::size_t i = start; i < end; ++i) {
                auto tag = state.tags.find(list[i].id);
                sent.push_back({list[i], tag == state.tags.end() ? std::nullopt : std::optional(tag->second)});
            }
            auto outcomes = co_await guarded(database.send(std::move(sent)));
            if (!outcomes) co_return outcomes.error();
            for (std::size_t i = start; i < end; ++i) {
                const SyncRecord& record = list[i];
                auto found = outcomes->find(record.id);
                if (found == outcomes->end()) {
                    if (!failed) failed = SyncFailure::other("no answer for " + record.id.string());
                } else if (const auto* saved = std::get_if<SyncSaved>(&found->second)) {
                    if (saved->tag) state.tags.insert_or_assign(record.id, *saved->tag);
                    else state.tags.erase(record.id);
                    state.shadow.insert_or_assign(record.id, record);
                    // Cleared only when pending still holds exactly what was sent.
                    if (auto p = state.pending.find(record.id); p != state.pending.end() && p->second == record) state.pending.erase(p);
                } else if (const auto* clash = std::get_if<SyncConflict>(&found->second)) {
                    take(clash->server, incoming);
                    conflicted = true;
                } else if (!failed) {
                    failed = std::get<SyncFailure>(found->second);
                }
            }
        }
        // One record's failure doesn't stop the batches after it; the first is reported once they
        // have run.
        if (failed) co_return failed;
        // A conflicted record that stayed pending now has the server's tag, so another round may
        // save it. After three rounds the rest stays in pending for a later pass.
        if (!conflicted || ++round == conflictRounds) co_return std::nullopt;
    }
}

SyncPass MobileSyncEngine::finish(MobileSyncStatus status, std::optional<double> retryAfter, Incoming& incoming) {
    SyncPass pass{{}, status, retryAfter};
    pass.incoming.reserve(incoming.size());
    for (auto& [id, record] : incoming) pass.incoming.push_back(std::move(record));
    std::sort(pass.incoming.begin(), pass.incoming.end(), [](const SyncRecord& a, const SyncRecord& b) {
        if (a.kind != b.kind) return a.kind == SyncRecord::Kind::folder;
        if (a.position != b.position) return a.position < b.position;
        return a.id.string() < b.id.string();
    });
    return pass;
}

SyncPass MobileSyncEngine::wait(std::optional<double> delay, Incoming& incoming) {
    ++state.failures;
    return finish(MobileSyncStatus::of(MobileSyncStatus::Kind::waiting), delay ? *delay : backoff(state.failures), incoming);
}

// Queues the whole local set again for a zone that has lost it. A record unchanged here takes the
// shadow's time, so its return doesn't pass for a new edit; the shadow is cleared last because the
// loop reads it.
void MobileSyncEngine::resetZone() {
    state.prepared = false;
    state.token.reset();
    state.tags.clear();
    for (const auto& [id, record] : state.local) {
        if (state.pending.contains(id)) continue;
        SyncRecord again = record;
        if (auto s = state.shadow.find(id); s != state.shadow.end()) again.modifiedAt = s->second.modifiedAt;
        state.pending.emplace(id, std::move(again));
    }
    state.shadow.clear();
}

// The failure count goes up on each path, even where the delay is fixed. An expired token or a
// lost zone first mends the state and then asks for another pass at once, with a delay of 0.
SyncPass MobileSyncEngine::handle(const SyncFailure& failure, Incoming& incoming) {
    using K = SyncFailure::Kind;
    auto stop = [&](SyncStopReason reason, std::optional<double> delay) {
        ++state.failures;
        return finish(MobileSyncStatus::stopped(reason), delay ? *delay : backoff(state.failures), incoming);
    };
    switch (failure.kind) {
    case K::tryLater: return wait(failure.retryAfter, incoming);
    case K::other: return stop(SyncStopReason::unavailable, std::nullopt);
    case K::noAccount: return stop(SyncStopReason::noAccount, accountRetry);
    case K::restricted: return stop(SyncStopReason::restricted, accountRetry);
    case K::quotaExceeded: return stop(SyncStopReason::storageFull, accountRetry);
    case K::network: return stop(SyncStopReason::offline, std::nullopt);
    case K::changeTokenExpired: state.token.reset(); return wait(0, incoming);
    case K::zoneMissing: resetZone(); return wait(0, incoming);
    }
    return stop(SyncStopReason::unavailable, std::nullopt);
}

Task<SyncPass> MobileSyncEngine::sync(SyncDatabase& database) {
    if (running_) co_return SyncPass{{}, MobileSyncStatus::of(MobileSyncStatus::Kind::waiting), 0.0};
    running_ = true;
    // Cleared even when the pass is cancelled and its frame destroyed mid-await.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{running_};
    // Lives outside the steps below, so records taken before a failure are still handed over:
    // handle() ends in finish() just as a success does.
    Incoming incoming;
    SyncPass pass = co_await [](MobileSyncEngine& engine, SyncDatabase& db, Incoming& incoming) -> Task<SyncPass> {
        auto& state = engine.state;
        auto account = co_await guarded(db.accountStatus());
        if (!account) co_return engine.handle(account.error(), incoming);
        switch (*account) {
        case SyncAccountStatus::noAccount:
            ++state.failures;
            co_return engine.finish(MobileSyncStatus::stopped(SyncStopReason::noAccount), accountRetry, incoming);
        case SyncAccountStatus::restricted:
            ++state.failures;
            co_return engine.finish(MobileSyncStatus::stopped(SyncStopReason::restricted), accountRetry, incoming);
        case SyncAccountStatus::temporarilyUnavailable: co_return engine.wait(std::nullopt, incoming);
        case SyncAccountStatus::available: break;
        }
        if (!state.prepared) {
            auto prepared = co_await guarded(db.prepare());
            if (!prepared) co_return engine.handle(prepared.error(), incoming);
            state.prepared = true;
        }
        // Fetching first brings in fresh tags and settles clashes, so fewer saves come back
        // refused.
        if (auto failed = co_await engine.fetch(db, incoming)) co_return engine.handle(*failed, incoming);
        if (auto failed = co_await engine.send(db, incoming)) co_return engine.handle(*failed, incoming);
        state.failures = 0;
        co_return engine.finish(MobileSyncStatus::of(MobileSyncStatus::Kind::upToDate), std::nullopt, incoming);
    }(*this, database, incoming);
    // running_ is still set here, so this calls noteNow(); noteLocal() would put the note off
    // again.
    if (deferredNote_) {
        auto [document, at] = std::move(*deferredNote_);
        deferredNote_.reset();
        noteNow(document, at);
    }
    co_return pass;
}

}  // namespace morvane
