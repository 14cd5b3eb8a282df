#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "MorvaneCore/Foundation/FNV1a.h"
#include "MorvaneCore/Windows/MemberCard.h"
#include "MorvaneCore/Windows/CardVeil.h"
#include "Tests/MorvaneCoreTests/Sidebar/PythonPeer.h"

namespace morvane {
namespace {

using Stamp = MemberCard::Stamp;

Date utc(int y, int m, int d) {
    return std::chrono::sys_days{std::chrono::year{y} / m / d};
}
Date seconds(double s) { return Date{std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(s))}; }

std::string hex(std::uint64_t v) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(v));
    return out;
}

TEST(MemberCard, NicknameAndThemeComeFromTheNameAndStart) {
    EXPECT_EQ(MemberCard::displayName("   "), "Qor Member");
    EXPECT_EQ(MemberCard::displayName(""), "Qor Member");
    EXPECT_EQ(MemberCard::displayName("  Blue\t   Fox \n"), "Blue Fox");

    const auto calendar = Calendar::inTimeZone("UTC");
    EXPECT_EQ(MemberCard::seed("Blue Fox", seconds(1700000000.9)), "Blue Fox|1700000000");
    EXPECT_EQ(fnv1a64("Blue Fox|1700000000"), 0x312a2450cf193af4ULL);
    const MemberCard card(" Blue  Fox", seconds(1700000000.9), seconds(1700000001), calendar);
    EXPECT_EQ(card.name, "Blue Fox");
    EXPECT_EQ(card.nickname, "Soggy Scout");
    EXPECT_EQ(card.theme, 1);
    const MemberCard later("Blue Fox", seconds(1700000001), seconds(1700000002), calendar);
    EXPECT_EQ(later.nickname, "Sunny Crab");
    EXPECT_EQ(later.theme, 0);
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("abc"), 0xe71fa2190541574bULL);
}

// The hashes in unsigned 64-bit arithmetic, against a few lines of Python with big integers.
TEST(MemberCard, HashesMatchAPythonReference) {
    MORVANE_REQUIRE_PYTHON();
    const std::vector<std::string> seeds{"", "abc", "Blue Fox|1700000000", "Ünïcödé|-5", std::string(300, '\xff'), "a|0"};
    std::string input;
    for (const auto& s : seeds) {
        for (unsigned char c : s) input += hex(c).substr(14);
        input += "\n";
    }
    const std::string script = R"(import sys
M = 2**64
for line in open(sys.argv[1]).read().split("\n")[:-1]:
    h = 0xcbf29ce484222325
    for b in bytes.fromhex(line):
        h = ((h ^ b) * 0x100000001b3) % M
    x = h
    x ^= x >> 33; x = (x * 0xff51afd7ed558ccd) % M
    x ^= x >> 33; x = (x * 0xc4ceb9fe1a85ec53) % M
    x ^= x >> 33
    print("%016x %016x" % (h, x))
)";
    std::istringstream lines(PythonPeer::run(script, input));
    for (const auto& s : seeds) {
        std::string fnv, mix;
        lines >> fnv >> mix;
        EXPECT_EQ(hex(fnv1a64(s)), fnv) << s;
        EXPECT_EQ(hex(MemberCard::fmix64(fnv1a64(s))), mix) << s;
        EXPECT_EQ(MemberCard::themeFor(s), static_cast<int>(std::stoull(mix, nullptr, 16) % 4));
    }
}

TEST(MemberCard, StampsFollowTheCalendar) {
    const auto calendar = Calendar::inTimeZone("UTC");
    struct Case {
        Date since, now;
        std::vector<Stamp> want;
    };
    for (const auto& c : std::vector<Case>{
             {utc(2025, 3, 10), utc(2025, 9, 20), {Stamp::early(2025), Stamp::months(6)}},
             {utc(2025, 3, 10), utc(2025, 5, 9), {Stamp::early(2025), Stamp::months(1)}},
             {utc(2025, 3, 10), utc(2025, 6, 10), {Stamp::early(2025), Stamp::months(3)}},
             {utc(2025, 3, 10), utc(2025, 3, 30), {Stamp::early(2025)}},
             {utc(2025, 1, 31), utc(2025, 2, 28), {Stamp::early(2025), Stamp::months(1)}},  // held to February's end
             {utc(2027, 1, 5), utc(2027, 1, 20), {}},
             {utc(2024, 2, 1), utc(2028, 3, 1), {Stamp::anniversary(2), Stamp::anniversary(3), Stamp::anniversary(4)}},
             {utc(2026, 6, 1), utc(2027, 7, 1), {Stamp::early(2026), Stamp::anniversary(1)}},
             {utc(2026, 6, 1), utc(2027, 5, 31), {Stamp::early(2026), Stamp::months(6)}},
             {utc(2025, 6, 1), utc(2024, 1, 1), {Stamp::early(2025)}},
         })
        EXPECT_EQ(MemberCard::stampsFor(c.since, c.now, calendar), c.want);
}

TEST(ShareQor, TheTextCarriesTheTaggedHomePage) {
    EXPECT_EQ(ShareQor::link("qor.example"), "https://qor.example/?utm_source=qor-app&utm_campaign=share");
    EXPECT_EQ(ShareQor::text("qor.example"), std::string(ShareQor::message) + "\n\nhttps://qor.example/?utm_source=qor-app&utm_campaign=share");
    EXPECT_EQ(ShareQor::text(""), ShareQor::message);
}

TEST(PageCard, FillCornersAndVeil) {
    EXPECT_FALSE(CardFill::fillsWindow(false, true, true));
    EXPECT_TRUE(CardFill::fillsWindow(false, true, false));
    EXPECT_FALSE(CardFill::fillsWindow(false, false, false));
    EXPECT_TRUE(CardFill::fillsWindow(true, false, true));
    EXPECT_EQ(CardFill::cornerRadius(true, true, true, false, 10), 10);
    EXPECT_EQ(CardFill::cornerRadius(true, false, false, true, 10), 0);
    EXPECT_EQ(CardFill::cornerRadius(false, false, true, true, 10), 10);
    EXPECT_EQ(CardFill::cornerRadius(false, true, true, false, 10), 0);
    EXPECT_EQ(CardFill::cornerRadius(false, false, false, false, 10), 10);

    EXPECT_EQ(CardVeil::white(false, false), 0.2);
    EXPECT_EQ(CardVeil::white(false, true), 0.08);
    EXPECT_EQ(CardVeil::white(true, false), 0.65);
    EXPECT_EQ(CardVeil::white(true, true), 0.1);
    for (auto [l, want] : std::vector<std::pair<double, double>>{{0, 0.08}, {-1, 0.08}, {0.5, 0.16}, {0.75, 0.32}, {0.8, 0.35}, {5, 0.35},
                                                                  {std::nan(""), 0.08}})
        EXPECT_NEAR(CardVeil::noTabCard(false, l), want, 1e-12) << l;
    EXPECT_EQ(CardVeil::noTabCard(true, 0.9), 0.65);
    EXPECT_EQ(CardVeil::lightness({"#000000", "#FFFFFF"}), 0.5);
    EXPECT_DOUBLE_EQ(CardVeil::lightness({"#FF0000"}), 1.0 / 3);
    EXPECT_EQ(CardVeil::lightness({}), 0.5);
    EXPECT_EQ(CardVeil::lightness({"blue"}), 0.5);
    EXPECT_EQ(CardVeil::lightness({"nope", "#FFFFFF"}), 1);  // not counted as 0
}

}  // namespace
}  // namespace morvane
