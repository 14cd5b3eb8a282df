#include "MorvaneKit/Agent/SnapshotDiffer.h"

#include <algorithm>
#include <cstdint>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lines compare as Unicode text: canonically equivalent spellings are one line.
std::vector<std::string> comparable(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    out.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) out.push_back(isAscii(lines[i]) ? lines[i] : Text::nfc(lines[i]));
    return out;
}

bool sameLine(const std::string& a, const std::string& b) {
    if (a == b) return true;
    if (isAscii(a) && isAscii(b)) return false;
    return Text::canonicallyEquivalent(a, b);
}

bool sameLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameLine(a[i], b[i])) return false;
    return true;
}

enum class OpKind { same, del, add };
struct Op {
    OpKind kind;
    const std::string* line;
};

}  // namespace

std::vector<std::string> SnapshotDiffer::lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find('\n', start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string SnapshotDiffer::render(const std::string& key, std::string_view tree, std::string_view header,
                                   bool full) {
    std::vector<std::string> now = lines(tree);
    std::optional<std::string> result;
    if (!full) {
        if (auto found = last_.find(key); found != last_.end()) {
            if (sameLines(found->second, now)) {
                result = std::string(header) + "\nNo changes detected.";
            } else if (auto diff = unifiedDiff(found->second, now, 2); diff && diff->size() < tree.size()) {
                result = cap(std::string(header) + "\n# diff vs previous snapshot (- removed, + added)\n" + *diff);
            }
        }
    }
    if (!result) result = cap(std::string(header) + "\n" + std::string(tree));
    last_[key] = std::move(now);
    return *result;
}

void SnapshotDiffer::forget(const std::string& key) { last_.erase(key); }

void SnapshotDiffer::forgetTab(std::string_view tab) {
    const std::string prefix = std::string(tab) + "|";
    std::erase_if(last_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

std::optional<std::string> SnapshotDiffer::unifiedDiff(const std::vector<std::string>& old,
                                                       const std::vector<std::string>& now, std::size_t context) {
    // The limit is on the full counts, before the common ends are trimmed.
    if (static_cast<std::uint64_t>(old.size()) * now.size() > maxCells) return std::nullopt;

    const std::size_t shorter = std::min(old.size(), now.size());
    std::size_t k = 0;
    while (k < shorter && sameLine(old[k], now[k])) ++k;
    std::size_t j = 0;
    while (j < shorter - k && sameLine(old[old.size() - 1 - j], now[now.size() - 1 - j])) ++j;

    const std::size_t t = old.size() - k - j;
    const std::size_t u = now.size() - k - j;
    const std::vector<std::string> a = comparable(old, k, k + t);
    const std::vector<std::string> b = comparable(now, k, k + u);

    const std::size_t width = u + 1;
    std::vector<std::uint32_t> table((t + 1) * width, 0);
    auto at = [&](std::size_t i, std::size_t m) -> std::uint32_t& { return table[i * width + m]; };
    for (std::size_t i = t; i-- > 0;)
        for (std::size_t m = u; m-- > 0;)
            at(i, m) = a[i] == b[m] ? at(i + 1, m + 1) + 1 : std::max(at(i + 1, m), at(i, m + 1));

    std::vector<Op> ops;
    ops.reserve(k + t + u + j);
    for (std::size_t p = 0; p < k; ++p) ops.push_back({OpKind::same, &now[p]});
    std::size_t i = 0, m = 0;
    while (i < t || m < u) {
        if (i < t && m < u && a[i] == b[m]) {
            ops.push_back({OpKind::same, &now[k + m]});  // the page as it is now
            ++i, ++m;
        } else if (i < t && m == u) {
            ops.push_back({OpKind::del, &old[k + i]});
            ++i;
        } else if (i == t) {
            ops.push_back({OpKind::add, &now[k + m]});
            ++m;
        } else if (at(i, m + 1) >= at(i + 1, m)) {
            // On a tie the addition comes first: a line changed in place shows + before -.
            ops.push_back({OpKind::add, &now[k + m]});
            ++m;
        } else {
            ops.push_back({OpKind::del, &old[k + i]});
            ++i;
        }
    }
    for (std::size_t p = now.size() - j; p < now.size(); ++p) ops.push_back({OpKind::same, &now[p]});

    std::vector<bool> shown(ops.size(), false);
    bool changed = false;
    for (std::size_t p = 0; p < ops.size(); ++p) {
        if (ops[p].kind == OpKind::same) continue;
        changed = true;
        const std::size_t from = p > context ? p - context : 0;
        const std::size_t to = std::min(p + context, ops.size() - 1);
        for (std::size_t q = from; q <= to; ++q) shown[q] = true;
    }
    if (!changed) return std::string();

    std::string out;
    std::optional<std::size_t> previous;
    for (std::size_t p = 0; p < ops.size(); ++p) {
        if (!shown[p]) continue;
        if (previous) {
            out += '\n';
            if (p != *previous + 1) out += "@@\n";
        }
        out += ops[p].kind == OpKind::same ? "  " : ops[p].kind == OpKind::del ? "- " : "+ ";
        out += *ops[p].line;
        previous = p;
    }
    return out;
}

std::string SnapshotDiffer::cap(std::string text) {
    if (text.size() <= maxBytes) return text;
    constexpr std::size_t budget = maxBytes - 160;
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - start;
        if (out.size() + length + 1 > budget) break;
        out.append(text, start, length);
        out += '\n';
        start = end + 1;
    }
    out += truncatedNotice;
    return out;
}

}  // namespace morvane
