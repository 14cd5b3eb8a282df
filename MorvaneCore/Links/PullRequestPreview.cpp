#include "MorvaneCore/Links/PullRequestPreview.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/PullRequestChecks.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace {

constexpr double readableLuminance = 0.2164811271508097;

double luminance(const RGB& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

std::optional<RGB> labelColor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string_view hex = *text;
    if (hex.starts_with('#')) hex.remove_prefix(1);
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return std::nullopt;
    auto c = HexColor::components(hex);
    if (!c) return std::nullopt;
    return RGB{c->r, c->g, c->b};
}

}  // namespace

std::optional<std::string> PullRequestPreview::identity(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->scheme() || *url->scheme() != "https" || !url->host() || Text::lowercased(*url->host()) != host) return std::nullopt;
    if (url->user() || url->password() || url->port()) return std::nullopt;
    const std::string path = percentDecode(url->encodedPath()).value_or(std::string(url->encodedPath()));
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const auto slash = path.find('/', from);
        pieces.push_back(std::string_view(path).substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    if (pieces.size() < 5 || pieces[1].empty() || pieces[2].empty() || pieces[3] != "pull" || pieces[4].empty() ||
        pieces[4].find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::string(pieces[1]) + "/" + std::string(pieces[2]) + " #" + std::string(pieces[4]);
}

std::string PullRequestPreview::ageText(long long x) {
    if (x < 60) return "just now";
    if (x >= 86400 && x < 172800) return "yesterday";
    static constexpr std::pair<const char*, long long> units[]{{"year", 31536000}, {"month", 2592000}, {"week", 604800},
                                                               {"day", 86400},     {"hour", 3600},      {"minute", 60}};
    for (auto [unit, seconds] : units) {
        if (seconds > x) continue;
        const long long n = x / seconds;
        return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
    }
    return "just now";
}

std::optional<RGB> PullRequestPreview::Label::textColor() const {
    if (!color) return std::nullopt;
    if (luminance(*color) >= readableLuminance) return color;
    const HSL hsl = SpaceTheme::hsl(*color);
    const RGB pure = SpaceTheme::rgb(hsl.h, 1, 1);
    const auto at = [&](double l) {
        const double chroma = hsl.s * (1 - std::abs(2 * l - 1)), m = l - chroma / 2;
        return RGB{pure.r * chroma + m, pure.g * chroma + m, pure.b * chroma + m};
    };
    double low = hsl.l, high = 1;
    for (int step = 0; step < 40; ++step) {
        const double mid = (low + high) / 2;
        (luminance(at(mid)) < readableLuminance ? low : high) = mid;
    }
    return at(high);
}

bool PullRequestPreview::Card::showsStatusRow(bool reservingChecks) const {
    return reservingChecks || draft || checks || commentCount || tasks;
}

PullRequestPreview::Card PullRequestPreview::card(const LiveFolderPluginItem& item, const std::optional<PullRequestChecks>& checks, Date now) {
    Card c;
    if (auto id = identity(item.url)) {
        c.repo = id->substr(0, id->find(" #"));
        c.number = id->substr(id->rfind(" #") + 2);
    }
    c.title = item.title;
    if (item.subtitle && !item.subtitle->empty()) c.author = item.subtitle;
    const LiveFolderPluginItem::Details details = item.details.value_or(LiveFolderPluginItem::Details{});
    c.draft = details.draft.value_or(false);
    if (item.updatedAt)
        c.age = ageText(std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(now - *item.updatedAt).count()));
    const auto labels = details.labels.value_or(std::vector<LiveFolderPluginItem::Details::Label>{});
    for (std::size_t i = 0; i < labels.size() && i < 3; ++i) c.labels.push_back({labels[i].name, labelColor(labels[i].color)});
    c.extraLabels = std::max<long long>(0, static_cast<long long>(labels.size()) - 3);
    if (checks) {
        const long long total = checks->passed + checks->failed + checks->pending + checks->skipped;
        if (total >= 1) {
            const auto state = checks->failed >= 1 ? Checks::State::failed : checks->pending >= 1 ? Checks::State::pending : Checks::State::passed;
            c.checks = Checks{state, checks->passed + checks->skipped, total};
        }
        if (checks->failed >= 1) {
            c.failing.assign(checks->failing.begin(), checks->failing.begin() + std::min<std::size_t>(3, checks->failing.size()));
            c.extraFailing = std::max<long long>(0, checks->failed - static_cast<long long>(c.failing.size()));
        }
    }
    if (details.commentCount && *details.commentCount >= 1) c.commentCount = *details.commentCount;
    c.tasks = details.tasks;
    return c;
}

}  // namespace morvane
