#include "MorvaneCore/Windows/MemberCard.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "MorvaneCore/Foundation/FNV1a.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Links/SiteLinks.h"

namespace morvane {
namespace {

constexpr std::array<std::string_view, 24> adjectives{"Cosy",  "Brave",  "Sleepy", "Curious", "Swift",  "Quiet",  "Lucky",  "Sunny",
                                                      "Fuzzy", "Bold",   "Gentle", "Witty",   "Soggy",  "Breezy", "Mellow", "Plucky",
                                                      "Dapper", "Nimble", "Jolly", "Snappy",  "Zesty",  "Spry",   "Tidy",   "Wild"};
constexpr std::array<std::string_view, 20> nouns{"Crab",   "Wanderer", "Navigator", "Explorer", "Voyager", "Pilot",   "Tabkeeper",
                                                 "Hermit", "Drifter",  "Skipper",   "Captain",  "Scout",   "Ranger",  "Sailor",
                                                 "Nomad",  "Pioneer",  "Lookout",   "Beachcomber", "Diver", "Surfer"};

// Whole months from `since` to `now` as the calendar counts them; 0 when `now` is earlier.
int wholeMonths(Date since, Date now, const Calendar& calendar) {
    if (now < since) return 0;
    const auto a = calendar.components(since), b = calendar.components(now);
    int months = std::max(0, (b.year - a.year) * 12 + (b.month - a.month));
    while (months > 0) {
        const auto reached = calendar.addingMonths(months, since);
        if (reached && *reached <= now) break;
        --months;
    }
    return months;
}

}  // namespace

MemberCard::MemberCard(std::string_view fullName, Date since, Date now, const Calendar& calendar)
    : name(displayName(fullName)), since(since), stamps(MemberCard::stampsFor(since, now, calendar)) {
    const std::string s = seed(name, since);
    nickname = MemberCard::nicknameFor(s);
    theme = MemberCard::themeFor(s);
}

std::string MemberCard::displayName(std::string_view fullName) {
    std::string out;
    for (const auto& word : Text::words(fullName)) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out.empty() ? "Qor Member" : out;
}

std::string MemberCard::seed(std::string_view name, Date since) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since.time_since_epoch()).count();
    return std::string(name) + "|" + std::to_string(seconds);
}

std::string MemberCard::nicknameFor(std::string_view seed) {
    const std::uint64_t h = fnv1a64(seed);
    return std::string(adjectives[h % 24]) + " " + std::string(nouns[(h / 24) % 20]);
}

std::uint64_t MemberCard::fmix64(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

int MemberCard::themeFor(std::string_view seed) { return static_cast<int>(fmix64(fnv1a64(seed)) % themeCount); }

std::vector<MemberCard::Stamp> MemberCard::stampsFor(Date since, Date now, const Calendar& calendar) {
    std::vector<Stamp> out;
    const int year = calendar.components(since).year;
    if (year <= earlyUntilYear) out.push_back(Stamp::early(year));
    const int months = wholeMonths(since, now, calendar);
    if (const int years = months / 12; years < 1) {
        for (int i = std::size(monthMilestones); i-- > 0;)
            if (months % 12 >= monthMilestones[i]) {
                out.push_back(Stamp::months(monthMilestones[i]));
                break;
            }
    } else {
        for (int n = 1; n <= years; ++n) out.push_back(Stamp::anniversary(n));
    }
    if (out.size() > 3) out.erase(out.begin(), out.end() - 3);
    return out;
}

std::string ShareQor::link(std::string_view siteDomain) {
    if (siteDomain.empty()) return "";
    return SiteLinks::tagged("https://" + std::string(siteDomain) + "/", SiteLinks::Origin::share, siteDomain);
}
std::string ShareQor::link() { return link(SiteLinks::domain()); }

std::string ShareQor::text(std::string_view siteDomain) {
    const std::string l = link(siteDomain);
    return l.empty() ? std::string(message) : std::string(message) + "\n\n" + l;
}
std::string ShareQor::text() { return text(SiteLinks::domain()); }

}  // namespace morvane
