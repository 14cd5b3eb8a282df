#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using morvane::test::focusCommandBar;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::sendKeys;
using namespace std::chrono_literals;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/tools/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<morvane::Json> entry(const morvane::Json& report, const std::string& name) {
    for (const auto& e : report)
        if (e["name"] == name) return std::optional<morvane::Json>(std::in_place, e);
    return std::nullopt;
}

}  // namespace

// A recorded run fills the sign-up form and clicks its button, which this page places at a
// known spot: while the agent acts, its cursor is drawn over the page, and it comes to rest
// with its point on the button's centre, the tag beside it. Quitting after the run ends the
// program cleanly, and GTK has said nothing: no warning, no critical, no widget finalized
// with children left.
TEST(AgentCursorLaunch, TheCursorComesToRestOnTheButtonTheAgentClicked) {
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-cursor", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    const fs::path& scratch = scratchFolder.path();

    std::vector<std::string> turns{fixture("form-turn-1.sse"), fixture("form-turn-2.sse"), fixture("form-turn-3.sse")};
    std::size_t modelCalls = 0;
    auto server = std::move(*morvane::LoopbackServer::start());
    server->handle("/v1/messages", [&](const morvane::LoopbackRequest&, morvane::LoopbackResponder out) {
        const std::size_t turn = modelCalls++;
        if (turn >= turns.size()) {
            out.send(500, "no more turns");
            return;
        }
        out.beginStream(200);
        out.write(turns[turn]);
        out.finish();
    });
    // The button's centre lies at (480, 320) of the page; the answer page keeps nothing there.
    std::string page = fixture("form.html");
    page.replace(page.find("</head>"), 7,
                 "<style>button[type=submit]{position:absolute;left:400px;top:300px;width:160px;height:40px;margin:0}</style></head>");
    server->handle("/", [&](const morvane::LoopbackRequest& request, morvane::LoopbackResponder out) {
        if (request.path == "/echo") {
            out.send(200, "<!doctype html><title>Received</title><h1>Welcome, Ada</h1>", "text/html");
            return;
        }
        out.send(200, page, "text/html");
    });
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-5120", "anthropic-api-key").has_value());

    const fs::path shot = scratch / "loaded.png", report = scratch / "layout.json";
    // The recording submits without asking, which only Auto mode lets through.
    Program morvane({"-MorvaneDataDir", (scratch / "data").string(), "-MorvaneOpenURL", server->url("/form.html"),
                     "-MorvaneProviderBaseURL", server->baseURL(), "-MorvaneScreenshot", shot.string(), "-MorvaneLayoutReport",
                     report.string(), "-morvane.confirmMode", "skip"},
                    // The test display has no accessibility bus, which GTK would warn of. Warnings are
                    // not made fatal: the page's web process inherits that and warns of the bus too.
                    {{{"GTK_A11Y", "none"}}, scratch / "stderr.txt"});
    ASSERT_TRUE(morvane::test::runUntil([&] { return fs::exists(shot) || !morvane.alive(); }, 60s));
    ASSERT_TRUE(morvane.alive());
    // Before the agent acts there is no cursor over the page.
    auto before = readJson(report);
    ASSERT_TRUE(morvane::test::runUntil([&] { return (before = readJson(report)).has_value(); }));
    EXPECT_FALSE(entry(*before, "morvane-cursor"));

    ASSERT_TRUE(focusCommandBar(morvane, report));
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "20", "Sign me up as Ada Lovelace, ada@example.com"}));
    ASSERT_TRUE(sendKeys(morvane, {"key", "--clearmodifiers", "ctrl+Return"}));

    // The cursor comes to rest with its point on the button's centre: the group stands two
    // points up and left of it, and the tag rides beside the arrow.
    std::optional<morvane::Json> seen;
    std::string last;
    bool rested = morvane::test::runUntil(
        [&] {
            auto r = readJson(report);
            if (!r) return !morvane.alive();
            last = r->dump();
            auto layer = entry(*r, "morvane-cursor-layer"), cursor = entry(*r, "morvane-cursor");
            if (!layer || !cursor) return !morvane.alive();
            double x = (*cursor)["x"].get<double>() - (*layer)["x"].get<double>() + 2;
            double y = (*cursor)["y"].get<double>() - (*layer)["y"].get<double>() + 2;
            if (std::abs(x - 480) < 1.5 && std::abs(y - 320) < 1.5) seen = r;
            return seen.has_value() || !morvane.alive();
        },
        90s);
    ASSERT_TRUE(rested && seen) << last;
    auto tag = entry(*seen, "morvane-cursor-tag");
    ASSERT_TRUE(tag);
    auto cursor = *entry(*seen, "morvane-cursor");
    EXPECT_NEAR((*tag)["x"].get<double>() - cursor["x"].get<double>(), 16.12, 1);
    EXPECT_NEAR((*tag)["y"].get<double>() - cursor["y"].get<double>(), 23.92, 1);

    // A picture of the window with the cursor on the page, for a reader to look at.
    const fs::path picture = scratch / "cursor.png";
    {
        std::ofstream request(report.string() + ".shot");
        request << picture.string() << "\n";
    }
    if (morvane::test::runUntil([&] { return fs::exists(picture); }, 10s)) {
        fs::create_directories(MORVANE_ARTIFACTS_DIR);
        fs::copy_file(picture, fs::path(MORVANE_ARTIFACTS_DIR) / "agent-cursor-on-button.png", fs::copy_options::overwrite_existing);
    }
    morvane.quit();
    EXPECT_TRUE(morvane.endedCleanly());
    std::ifstream printed(scratch / "stderr.txt");
    std::stringstream text;
    text << printed.rdbuf();
    for (std::string_view said : {"Gtk-WARNING", "Gtk-CRITICAL", "GLib-GObject", "Finalizing", "Gizmo"})
        EXPECT_EQ(text.str().find(said), std::string::npos) << text.str();
}
