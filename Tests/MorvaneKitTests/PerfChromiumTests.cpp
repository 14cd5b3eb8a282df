// Debian's Chromium over the DevTools pipe gives the performance monitor a real engine process
// tree; a renderer killed from outside is reported with a status the monitor counts as a crash.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <glib.h>

#include "MorvaneCore/Perf/PerfVocabulary.h"
#include "MorvaneKit/Perf/ProcessTree.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

namespace {

std::vector<PerfProcessReading> ofKind(const std::vector<PerfProcessReading>& readings, PerfProcessKind kind) {
    std::vector<PerfProcessReading> out;
    for (const auto& r : readings)
        if (r.kind == kind) out.push_back(r);
    return out;
}

}  // namespace

TEST(PerfChromium, AKilledRendererIsAPageCrashAndLeavesTheProcessTree) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    const test::ScratchFolder folder("chromium-perf");
    const std::filesystem::path& scratch = folder.folder;
    auto started = HeadlessChromium::start({scratch / "profile", {}, "about:blank", true});
    ASSERT_TRUE(started) << started.error();
    auto& browser = **started;
    ASSERT_TRUE(browser.pid());
    const int root = *browser.pid();

    ASSERT_TRUE(browser.call("Target.setDiscoverTargets", {{"discover", true}}));
    PerfProcessTable table;
    table.update(ProcessTree::read(root), g_get_monotonic_time() * 1000);

    // Each round opens a page, reads the tree and ends every renderer with the signal; the
    // status is the engine's text for how the page's renderer ended.
    struct Round {
        int signal;
        const char* status;
    } rounds[] = {{SIGKILL, "killed"}, {SIGSEGV, "crashed"}};
    for (auto round : rounds) {
        SCOPED_TRACE(round.status);
        auto created = browser.call("Target.createTarget", {{"url", "data:text/html,<title>Crash me</title><p>Page"}});
        ASSERT_TRUE(created && created->contains("result")) << (created ? created->dump() : created.error());
        const std::string targetID = (*created)["result"]["targetId"];
        auto attached = browser.call("Target.attachToTarget", {{"targetId", targetID}, {"flatten", true}});
        ASSERT_TRUE(attached && attached->contains("result")) << (attached ? attached->dump() : attached.error());
        const std::string session = (*attached)["result"]["sessionId"];
        ASSERT_TRUE(browser.call("Inspector.enable", Json::object(), 30s, session));
        ASSERT_TRUE(browser.call("Runtime.evaluate", {{"expression", "document.title"}}, 30s, session));

        // Renderers carry --type=renderer; zygotes, the network service and the GPU process
        // their own types.
        std::vector<PerfProcessReading> readings;
        ASSERT_TRUE(test::runUntil([&] {
            readings = ProcessTree::read(root);
            return !ofKind(readings, PerfProcessKind::renderer).empty();
        }, 30s)) << readings.size() << " processes\n" << browser.errors();
        ASSERT_EQ(ofKind(readings, PerfProcessKind::browser).size(), 1u);
        EXPECT_EQ(ofKind(readings, PerfProcessKind::browser)[0].pid, root);
        EXPECT_FALSE(ofKind(readings, PerfProcessKind::utility).empty());
        EXPECT_TRUE(ofKind(readings, PerfProcessKind::other).empty());
        for (const auto& r : readings) EXPECT_TRUE(r.cpuNs && r.footprintBytes) << r.pid;
        auto before = table.update(readings, g_get_monotonic_time() * 1000);
        auto renderersBefore = std::ranges::find(before, PerfProcessKind::renderer, &PerfProcessGroup::kind);
        ASSERT_NE(renderersBefore, before.end());

        const auto renderers = ofKind(readings, PerfProcessKind::renderer);
        for (const auto& r : renderers) ASSERT_EQ(kill(r.pid, round.signal), 0) << r.pid;
        // Other pages' renderers went too; their reports may come late.
        auto crashed = browser.event("Target.targetCrashed");
        while (crashed && (*crashed)["params"].value("targetId", "") != targetID) crashed = browser.event("Target.targetCrashed");
        ASSERT_TRUE(crashed) << crashed.error() << "\n" << browser.errors();
        const std::string status = (*crashed)["params"].value("status", "");
        EXPECT_EQ(status, round.status);
        EXPECT_TRUE(PerfCounters::isPageCrash(status)) << status;
        auto told = browser.event("Inspector.targetCrashed");
        while (told && told->value("sessionId", "") != session) told = browser.event("Inspector.targetCrashed");
        EXPECT_TRUE(told) << told.error();  // the page's own session hears of it too

        std::vector<PerfProcessReading> after;
        ASSERT_TRUE(test::runUntil([&] {
            after = ProcessTree::read(root);
            for (const auto& r : renderers)
                for (const auto& a : after)
                    if (a.pid == r.pid) return false;
            return true;
        }, 30s));
        auto groups = table.update(after, g_get_monotonic_time() * 1000);
        auto renderer = std::ranges::find(groups, PerfProcessKind::renderer, &PerfProcessGroup::kind);
        ASSERT_NE(renderer, groups.end());
        EXPECT_EQ(renderer->ended - renderersBefore->ended, static_cast<std::int64_t>(renderers.size()));  // counts add up
        ASSERT_TRUE(browser.call("Target.closeTarget", {{"targetId", targetID}}));
    }

    browser.stop();
}
