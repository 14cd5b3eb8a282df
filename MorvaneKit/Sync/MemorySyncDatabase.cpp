/*
 * Holds records in a map beside a log of saves, each save taking the next serial, so a change
 * token is simply the last serial a reader has seen. Operations first ask check() for a planned
 * failure and then take the lock. prepare() must succeed before fetchChanges() and send() work,
 * and dropZone() takes that back. A sent record whose id is stored goes through only with the
 * stored version's tag, while write() saves without that test.
 */
#include "MorvaneKit/Sync/MemorySyncDatabase.h"

#include <algorithm>
#include <charconv>

namespace morvane {

namespace {

// A token that is no decimal number reads as the beginning.
std::int64_t tokenNumber(const SyncBytes& token) {
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), n);
    return error == std::errc{} && end == token.data() + token.size() ? n : 0;
}

}  // namespace

SyncBytes MemorySyncDatabase::tag(std::int64_t version) { return "v" + std::to_string(version); }

// Locks for itself and lets go on return; the operations call it before their own guard because
// one thread can't lock a std::mutex twice. A standing failure leaves the one-shot queue
// untouched.
std::optional<SyncFailure> MemorySyncDatabase::check() {
    std::lock_guard guard(lock_);
    if (failure) return failure;
    if (!failNext.empty()) {
        SyncFailure next = failNext.front();
        failNext.pop_front();
        return next;
    }
    return std::nullopt;
}

// The caller holds lock_. The version counts saves of one id, while the serial counts saves of the
// whole database.
void MemorySyncDatabase::put(const SyncRecord& record) {
    ++serial_;
    auto it = records_.find(record.id);
    const std::int64_t version = it == records_.end() ? 1 : it->second.version + 1;
    records_.insert_or_assign(record.id, Stored{record, version});
    history_.emplace_back(record.id, serial_);
}

Task<SyncResult<SyncAccountStatus>> MemorySyncDatabase::accountStatus() {
    if (auto failed = check()) co_return std::unexpected(*failed);
    co_return account;
}

Task<SyncResult<void>> MemorySyncDatabase::prepare() {
    if (auto failed = check()) co_return std::unexpected(*failed);
    std::lock_guard guard(lock_);
    prepared_ = true;
    co_return SyncResult<void>{};
}

Task<SyncResult<SyncFetch>> MemorySyncDatabase::fetchChanges(std::optional<SyncBytes> since) {
    if (auto failed = check()) co_return std::unexpected(*failed);
    std::lock_guard guard(lock_);
    if (!prepared_) co_return std::unexpected(SyncFailure::of(SyncFailure::Kind::zoneMissing));
    std::int64_t start = 0;
    if (since) {
        start = tokenNumber(*since);
        if (start < expiredBefore) co_return std::unexpected(SyncFailure::of(SyncFailure::Kind::changeTokenExpired));
    }
    // Each id once, at the serial of its latest save after the token.
    std::unordered_map<UUID, std::int64_t> latest;
    // The log runs in serial order, so a later save overwrites an earlier one: an id saved at 3
    // and 7 is reported once, at 7.
    for (const auto& [id, serial] : history_)
        if (serial > start) latest.insert_or_assign(id, serial);
    std::vector<std::pair<std::int64_t, UUID>> order;
    order.reserve(latest.size());
    for (const auto& [id, serial] : latest) order.emplace_back(serial, id);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const auto size = static_cast<std::size_t>(std::max<std::int64_t>(pageSize, 1));
    const std::size_t count = std::min(size, order.size());
    SyncFetch fetch;
    for (std::size_t i = 0; i < count; ++i)
        if (auto it = records_.find(order[i].second); it != records_.end())
            fetch.changed.push_back({it->second.record, tag(it->second.version)});
    fetch.moreComing = count < order.size();
    // With serials 3, 5 and 9 and a page of two, the first token is "5" and the next fetch begins
    // after it, at 9.
    fetch.token = std::to_string(fetch.moreComing ? order[count - 1].first : serial_);
    co_return fetch;
}

Task<SyncResult<SyncSendOutcomes>> MemorySyncDatabase::send(std::vector<RemoteSyncRecord> sent) {
    if (auto failed = check()) co_return std::unexpected(*failed);
    std::lock_guard guard(lock_);
    if (!prepared_) co_return std::unexpected(SyncFailure::of(SyncFailure::Kind::zoneMissing));
    ++sendCalls_;
    SyncSendOutcomes outcomes;
    for (const auto& remote : sent) {
        const UUID id = remote.record.id;
        // A missing tag differs from the stored one and conflicts; an id not stored is saved
        // whatever its tag.
        if (auto it = records_.find(id); it != records_.end() && remote.tag != tag(it->second.version)) {
            outcomes.insert_or_assign(id, SyncConflict{{it->second.record, tag(it->second.version)}});
            continue;
        }
        put(remote.record);
        outcomes.insert_or_assign(id, SyncSaved{tag(records_.at(id).version)});
    }
    co_return outcomes;
}

bool MemorySyncDatabase::prepared() const {
    std::lock_guard guard(lock_);
    return prepared_;
}

std::int64_t MemorySyncDatabase::sendCalls() const {
    std::lock_guard guard(lock_);
    return sendCalls_;
}

std::unordered_map<UUID, SyncRecord> MemorySyncDatabase::stored() const {
    std::lock_guard guard(lock_);
    std::unordered_map<UUID, SyncRecord> out;
    for (const auto& [id, stored] : records_) out.emplace(id, stored.record);
    return out;
}

void MemorySyncDatabase::write(const SyncRecord& record) {
    std::lock_guard guard(lock_);
    put(record);
}

void MemorySyncDatabase::dropZone() {
    std::lock_guard guard(lock_);
    records_.clear();
    history_.clear();
    prepared_ = false;
    // Tokens given out so far are at most serial_, so after serial 7 the bound 8 expires them.
    expiredBefore = serial_ + 1;
}

}  // namespace morvane
