#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <glib.h>
#include <gtk/gtk.h>
#include <giomm.h>

#include "MorvaneKit/Local/LocalAgentProcess.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/App/MacGraphics.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

TEST(MacGraphics, NamesSoftwareRasterisers) {
    struct Case { const char* renderer; bool software; };
    for (const auto& c : std::vector<Case>{
             {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
             {"softpipe", true},
             {"Software Rasterizer", true},
             {"SwiftShader Device (Subzero)", true},
             {"D3D12 (Microsoft Basic Render Driver)", true},
             {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
             {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
             {"NVIDIA GeForce RTX 3080/PCIe/SSE2", false},
             {"SVGA3D; build: RELEASE;  LLVM;", false},
             {"", false},
         })
        EXPECT_EQ(MacGraphics::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

// The virtual display the tests run on has no GPU: its GL is a software rasteriser.
TEST(MacGraphics, OnSoftwareGLTheWindowDrawsWithCairoAndPagesWithoutCompositing) {
    std::optional<std::string> saved;
    if (const char* value = g_getenv("GSK_RENDERER")) saved = value;

    g_unsetenv("GSK_RENDERER");
    MacGraphics::chooseRenderer();
    EXPECT_TRUE(MacGraphics::softwareGL());
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab("");
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(page->webView())),
              WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // The user's own choice stands.
    g_setenv("GSK_RENDERER", "gl", TRUE);
    MacGraphics::chooseRenderer();
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");

    if (saved) g_setenv("GSK_RENDERER", saved->c_str(), TRUE);
    else g_unsetenv("GSK_RENDERER");
}

// The virtual display offers no direct rendering, so its GL is known to be software before GTK
// opens it; the user's own renderer and debug flags stand.
TEST(MacGraphics, WithoutDirectRenderingGLIsLeftUnloadedBeforeTheDisplayOpens) {
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"GSK_RENDERER", "GDK_DEBUG", "GDK_DISABLE"})
        saved[name] = g_getenv(name) ? std::optional<std::string>(g_getenv(name)) : std::nullopt;
    const char* flags = gtk_get_minor_version() >= 16 ? "GDK_DISABLE" : "GDK_DEBUG";

    g_setenv("GSK_RENDERER", "gl", TRUE);
    g_unsetenv(flags);
    MacGraphics::chooseBeforeDisplay();
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");
    EXPECT_EQ(g_getenv(flags), nullptr);

    g_unsetenv("GSK_RENDERER");
    g_setenv(flags, "events", TRUE);
    MacGraphics::chooseBeforeDisplay();
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
    EXPECT_STREQ(g_getenv(flags), gtk_get_minor_version() >= 16 ? "events,gl" : "events,gl-disable");
    EXPECT_TRUE(MacGraphics::softwareGL());

    for (const auto& [name, value] : saved) {
        if (value) g_setenv(name.c_str(), value->c_str(), TRUE);
        else g_unsetenv(name.c_str());
    }
}

// The switch is this program's alone: a program started through the child-process layer, a
// local agent and an application a file is opened with each see the user's values.
TEST(MacGraphics, ProgramsItStartsGetTheUsersEnvironmentBack) {
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"GSK_RENDERER", "GDK_DEBUG", "GDK_DISABLE"})
        saved[name] = g_getenv(name) ? std::optional<std::string>(g_getenv(name)) : std::nullopt;
    const char* flags = gtk_get_minor_version() >= 16 ? "GDK_DISABLE" : "GDK_DEBUG";
    g_unsetenv("GSK_RENDERER");
    g_setenv(flags, "events", TRUE);
    MacGraphics::chooseBeforeDisplay();
    ASSERT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
    const test::ScratchFolder folderScratch("childenv");
    const std::filesystem::path& folder = folderScratch.folder;
    const std::string echo = std::string("echo \"${GSK_RENDERER-unset} ${") + flags + "-unset}\"";

    auto child = ChildProcess::start(ChildProcessSpec({"/bin/sh", "-c", echo}));
    ASSERT_TRUE(child) << child.error().message;
    std::optional<std::string> line;
    TaskHandle reading = spawn((*child)->readLine(ChildProcess::Stream::standardOutput),
                               [&](auto read) { line = read && *read ? **read : "<none>"; });
    ASSERT_TRUE(runUntil([&] { return line.has_value(); }, 30s));
    EXPECT_EQ(*line, "unset events");

    auto environment = MacAgent::cliEnvironment();
    environment["FAKE_RECORD"] = folder.string();
    LocalAgentProcess agent(LocalAgentCLI::claudeCode, std::string(MORVANE_FIXTURES_DIR) + "/local-agents/fake-agent", {},
                            environment, folder.string());
    bool over = false;
    TaskHandle run = spawn(agent.run("hi", [](const AgentEvent&) {}), [&](auto) { over = true; });
    ASSERT_TRUE(runUntil([&] { return over; }, 30s));
    const std::string seen = "\n" + fileText(folder / "env");
    EXPECT_EQ(seen.find("\nGSK_RENDERER="), std::string::npos) << seen;
    EXPECT_NE(seen.find(std::string("\n") + flags + "=events\n"), std::string::npos) << seen;

    // Written whole under its final name, so the test reads it only once it is all there.
    auto app = Gio::AppInfo::create_from_commandline(
        "/bin/sh -c '" + echo + " > \"$1.part\" && mv \"$1.part\" \"$1\"' sh", "probe", Gio::AppInfo::CreateFlags::NONE);
    ASSERT_TRUE(app->launch(Gio::File::create_for_path((folder / "opened").string()), MacLaunch::context()));
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(folder / "opened"); }, 30s));
    EXPECT_EQ(fileText(folder / "opened"), "unset events\n");

    for (const auto& [name, value] : saved) {
        if (value) g_setenv(name.c_str(), value->c_str(), TRUE);
        else g_unsetenv(name.c_str());
    }
}

// An address the desktop has no application for is handed back to the caller (which opens a
// link in a tab instead) rather than dropped, and such a scheme counts as coming back here.
TEST(MacLaunch, AnAddressNoApplicationTakesIsHandedBack) {
    bool failed = false;
    MacLaunch::openURI("morvane-no-such-scheme:example", [&] { failed = true; });
    EXPECT_TRUE(runUntil([&] { return failed; }));
    EXPECT_TRUE(MacLaunch::schemeComesBackHere("morvane-no-such-scheme"));
}

}  // namespace
}  // namespace morvane::test
