#include "MorvaneCore/Links/PullRequestChecks.h"

#include "MorvaneCore/LiveFolders/LiveFolderPluginItem.h"

namespace morvane {

void to_json(Json& j, const PullRequestChecks& c) {
    j = {{"passed", c.passed}, {"failed", c.failed}, {"pending", c.pending}, {"skipped", c.skipped}, {"failing", c.failing}};
}

void from_json(const Json& j, PullRequestChecks& c) {
    for (auto [key, field] : {std::pair{"passed", &c.passed}, {"failed", &c.failed}, {"pending", &c.pending}, {"skipped", &c.skipped}}) {
        *field = jsonRequire<std::int64_t>(j, key);
        if (*field < 0 || *field > PullRequestChecks::maxCount) throw JsonDecodingError(std::string(key) + ": Check count out of range");
    }
    c.failing = jsonRequire<std::vector<std::string>>(j, "failing");
}

PullRequestChecksCache::Key PullRequestChecksCache::Key::of(const LiveFolderPluginItem& item) {
    return {item.url, item.revision, item.revision ? std::nullopt : item.updatedAt};
}

std::size_t PullRequestChecksCache::KeyHash::operator()(const Key& key) const noexcept {
    std::size_t h = std::hash<std::string>{}(key.url);
    if (key.revision) h ^= std::hash<std::string>{}(*key.revision) * 31;
    if (key.updatedAt) h ^= std::hash<long long>{}(key.updatedAt->time_since_epoch().count()) * 131;
    return h;
}

bool PullRequestChecksCache::begin(const Key& key) { return entries_.try_emplace(key, std::nullopt).second; }

void PullRequestChecksCache::finish(const Key& key, std::optional<PullRequestChecks> checks) {
    entries_.insert_or_assign(key, std::optional<std::optional<PullRequestChecks>>(std::move(checks)));
}

std::optional<PullRequestChecks> PullRequestChecksCache::checks(const Key& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second) return std::nullopt;
    return *it->second;
}

bool PullRequestChecksCache::reservesSlot(const Key& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second) return true;
    const auto& checks = *it->second;
    return checks && checks->passed + checks->failed + checks->pending + checks->skipped > 0;
}

}  // namespace morvane
