#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacChatStore.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Providers/JSONValue.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::test::LayoutReport;
using morvane::test::Program;
using morvane::test::runUntil;

namespace {

double right(const Json& entry) { return entry["x"].get<double>() + entry["width"].get<double>(); }

// The first entry of each name from one reading of the report (null for a name not shown).
std::vector<Json> entries(LayoutReport& layout, const std::vector<std::string>& names) {
    layout.read();
    std::vector<Json> out;
    for (const auto& name : names) {
        Json found;
        for (const auto& e : layout.last)
            if (e.value("name", "") == name) {
                found = e;
                break;
            }
        out.push_back(found);
    }
    return out;
}

bool resize(const Program& program, int width, int height) {
    return morvane::test::xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", program.pid(), "--name", "Morvane$", "windowsize",
                                   std::to_string(width), std::to_string(height)});
}

}  // namespace

// At 800 × 600 beside the agent panel, Settings fits its page card: the section list goes above
// the section's page, and every provider's row shows its name, its state and its Add key whole.
TEST(SmallWindowLaunch, SettingsFitBesideTheAgentPanelAtEightHundred) {
    morvane::test::ScratchFolder scratch("morvane-ui-small-settings");
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", (scratch.path() / "data").string(), "-MorvaneShowAgent", "YES", "-MorvaneShowSettings", "agent",
                     "-MorvaneMemoryKeys", "YES", "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return (layout.find("pad-settings") && layout.find("pad-agent-panel")) || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    ASSERT_TRUE(resize(morvane, 800, 600));
    // Settled once the page has its narrow arrangement: the list's about button sits above the page.
    auto fits = [&] {
        auto e = entries(layout, {"pad-root", "pad-page-card", "pad-settings", "pad-settings-page-agent"});
        for (const auto& one : e)
            if (one.is_null()) return false;
        return e[0]["width"] == 800 && right(e[2]) <= right(e[1]) + 0.5 && e[3]["x"].get<double>() <= e[1]["x"].get<double>() + 0.5;
    };
    ASSERT_TRUE(runUntil(fits, 20s)) << layout.last.dump();
    const Json card = entries(layout, {"pad-page-card"})[0];
    for (const char* provider : {"anthropic", "deepseek", "opencode", "mimo"}) {
        const std::string name = std::string("pad-provider-action-") + provider;
        auto action = layout.settled(name);
        ASSERT_TRUE(action) << name;
        EXPECT_LE(right(*action), right(card) + 0.5) << name;
        EXPECT_GE((*action)["width"].get<double>(), 44) << name;
        auto detail = layout.settled(std::string("pad-provider-detail-") + provider);
        ASSERT_TRUE(detail) << provider;
        EXPECT_LE(right(*detail), (*action)["x"].get<double>()) << provider;
        // Room for the provider's name and state: more than a few letters.
        EXPECT_GE((*detail)["width"].get<double>(), 120) << provider;
    }
    for (const char* section : {"pad-settings-general", "pad-settings-agent", "pad-settings-skills", "pad-settings-advanced", "pad-settings-about"}) {
        const Json button = entries(layout, {section})[0];
        ASSERT_FALSE(button.is_null()) << section;
        EXPECT_LE(right(button), right(card) + 0.5) << section;
    }
    morvane::test::keepPicture(layout, scratch.path(), "settings-at-800.png");

    // A wide window puts the list back beside the page.
    ASSERT_TRUE(resize(morvane, 1500, 900));
    EXPECT_TRUE(runUntil([&] {
        auto e = entries(layout, {"pad-settings-page-agent", "pad-settings-about"});
        return !e[0].is_null() && !e[1].is_null() && e[0]["x"].get<double>() > right(e[1]);
    }, 20s)) << layout.last.dump();
}

// At 800 × 600 beside the agent panel, the page toolbar keeps room for the address: the
// security badge shows its symbol alone and the pill holds more than its ellipses.
TEST(SmallWindowLaunch, TheToolbarKeepsTheAddressAtEightHundred) {
    morvane::test::ScratchFolder scratch("morvane-ui-small-toolbar");
    LayoutReport layout{scratch.path() / "layout.json"};
    // A page over plain http, whose badge says it is not secure.
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/", [](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        out.send(200, "<!doctype html><title>Plain page</title><body>Served over http</body>", "text/html");
    });
    Program morvane({"-MorvaneDataDir", (scratch.path() / "data").string(), "-MorvaneShowAgent", "YES", "-MorvaneOpenURL",
                     server->url("/plain.html"), "-MorvaneMemoryKeys", "YES", "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return (layout.find("pad-security-badge") && layout.find("pad-agent-panel")) || !morvane.alive(); }, 60s))
        << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    ASSERT_TRUE(resize(morvane, 800, 600));
    // Once the toolbar has laid itself out for the narrow card.
    EXPECT_TRUE(runUntil([&] {
        auto e = entries(layout, {"pad-root", "pad-security-badge", "pad-url-pill"});
        return !e[0].is_null() && e[0]["width"] == 800 && !e[1].is_null() && e[1]["width"].get<double>() < 48 && !e[2].is_null() &&
               e[2]["width"].get<double>() >= 140;
    }, 20s)) << layout.last.dump();
    morvane::test::keepPicture(layout, scratch.path(), "toolbar-at-800.png");
}

// At 800 × 600 the library's finished runs keep room for their titles: the duration and the
// time go to the row's tip.
TEST(SmallWindowLaunch, TheLibraryKeepsChatTitlesAtEightHundred) {
    using namespace morvane;
    morvane::test::ScratchFolder scratch("morvane-ui-small-library");
    const fs::path data = scratch.path() / "data";
    const Date now = std::chrono::system_clock::now();
    auto turn = MacChatTurn<JSONValue>::started("Please help", std::nullopt, std::nullopt, now - std::chrono::hours(1));
    turn.endedAt = now - std::chrono::minutes(50);
    turn.answer = "Done.";
    turn.outcome = MacChatOutcome::done();
    MacChatStore(data).save(MacChatSession<JSONValue>::created(UUID::random(), "Garden budget for spring", now - std::chrono::hours(1), now,
                                                               "anthropic", {turn}));
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowLibrary", "Agents", "-MorvaneMemoryKeys", "YES", "-MorvaneLayoutReport",
                     layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.find("morvane-library-run-title") || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    ASSERT_TRUE(resize(morvane, 800, 600));
    // The title's label is as wide as its words need once the row has made room.
    EXPECT_TRUE(runUntil([&] {
        auto e = entries(layout, {"pad-root", "morvane-library-run-title", "morvane-library-run"});
        return !e[0].is_null() && e[0]["width"] == 800 && !e[1].is_null() && e[1]["width"].get<double>() >= 180 &&
               e[2].value("tooltip", "").find("m ") != std::string::npos;
    }, 20s)) << layout.last.dump();
    morvane::test::keepPicture(layout, scratch.path(), "library-at-800.png");
}
