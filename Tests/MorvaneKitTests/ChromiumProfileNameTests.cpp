// A profile's name placed in a Chromium profile's preferences through the profile naming rules
// is read by Debian's Chromium and kept when it writes its preferences back.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Profiles/ProfileNames.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"
#include "Tests/Support/ProcessGone.h"
#include "Tests/Support/FixtureFile.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

namespace {

// Places each entry's JSON at its dotted key path.
Json preferencesWith(const std::vector<ProfileNames::ChromiumPref>& prefs) {
    Json out = Json::object();
    for (const auto& [pref, json] : prefs) {
        Json* at = &out;
        std::string_view rest = pref;
        for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
            at = &(*at)[std::string(rest.substr(0, dot))];
            rest.remove_prefix(dot + 1);
        }
        (*at)[std::string(rest)] = Json::parse(json);
    }
    return out;
}

}  // namespace

TEST(ChromiumProfileName, ChromiumKeepsTheNameItWasGiven) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    const test::ScratchFolder folder("chromium");
    const std::filesystem::path& scratch = folder.folder;
    const std::filesystem::path profile = scratch / "chromium";
    const std::string name = "Caf\u00E9 \"Work\" \\ \u2019s \U0001F331";

    auto prefs = ProfileNames::chromiumPrefs(name);
    ASSERT_EQ(prefs.size(), 2u);
    EXPECT_EQ(prefs[0].json, R"("Café \"Work\" \\ ’s 🌱")");
    EXPECT_EQ(prefs[1], (ProfileNames::ChromiumPref{"profile.using_default_name", "false"}));
    const auto written = preferencesWith(prefs).dump();
    ASSERT_TRUE(writeFileAtomically(profile / "Default" / "Preferences", written));

    auto browser = HeadlessChromium::start({profile});
    ASSERT_TRUE(browser) << browser.error();
    const int pid = *(*browser)->pid();
    // The profile has loaded once its history database is there.
    ASSERT_TRUE((*browser)->waitForFile(profile / "Default" / "History", 90s)) << (*browser)->errors();
    auto status = (*browser)->stop();
    ASSERT_TRUE(status) << (*browser)->errors();
    EXPECT_TRUE(test::processGone(pid));

    const std::string after = test::fileText(profile / "Default" / "Preferences");
    EXPECT_NE(after, written) << "Chromium did not write its preferences back";
    Json read = Json::parse(after, nullptr, false);
    ASSERT_FALSE(read.is_discarded()) << after.substr(0, 200);
    EXPECT_EQ(read["profile"]["name"], name);
    EXPECT_EQ(read["profile"]["using_default_name"], false);

}
