#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Calendar.h"

namespace morvane {

// The member card: the user's name, a nickname and a card design derived from the name and the
// start time (so the same user always gets the same card), and a row of stamps.
struct MemberCard {
    struct Stamp {
        enum class Kind { early, months, anniversary };
        Kind kind = Kind::early;
        int number = 0;  // the start year, the months or the years
        static Stamp early(int year) { return {Kind::early, year}; }
        static Stamp months(int m) { return {Kind::months, m}; }
        static Stamp anniversary(int n) { return {Kind::anniversary, n}; }
        bool operator==(const Stamp&) const = default;
    };

    static constexpr int themeCount = 4, earlyUntilYear = 2026;
    static constexpr int monthMilestones[] = {1, 3, 6};

    std::string name;
    std::string nickname;
    Date since;
    std::vector<Stamp> stamps;  // at most three, oldest first
    int theme = 0;

    MemberCard(std::string_view fullName, Date since, Date now, const Calendar& calendar);

    static std::string displayName(std::string_view fullName);
    // The name, "|" and the start's whole seconds since 1970.
    static std::string seed(std::string_view name, Date since);
    static std::string nicknameFor(std::string_view seed);
    static int themeFor(std::string_view seed);
    static std::vector<Stamp> stampsFor(Date since, Date now, const Calendar& calendar);
    // MurmurHash3's 64-bit finaliser.
    static std::uint64_t fmix64(std::uint64_t x);

    bool operator==(const MemberCard&) const = default;
};

// What the member card's share action sends to a friend.
namespace ShareQor {
inline constexpr std::string_view message = "Here\u2019s a link to download Qor, the browser I was telling you about!";
// The product site's home page with the share tags; "" when the build names no site.
std::string link(std::string_view siteDomain);
std::string link();
// The message, a blank line and the link (the message alone without a link).
std::string text(std::string_view siteDomain);
std::string text();
}  // namespace ShareQor

}  // namespace morvane
