// Steps in a tab whose page waits on a question put to the user.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacPageDialog.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/MorvaneMacTests/ToolExecutorFixture.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane {
namespace {

using test::textOf;

// The panels a page opens stay open until the test answers them as the user would.
struct OpenPanels {
    std::optional<MacPageDialogRequest> asked;
    std::function<void(MacPageDialogAnswer)> answer;
    OpenPanels() {
        MacPageDialog::presenter() = [this](Gtk::Widget*, const MacPageDialogRequest& request,
                                            std::function<void(MacPageDialogAnswer)> done, std::function<void()>) {
            asked = request;
            answer = std::move(done);
            return MacPageDialogDismiss([this] {
                if (auto done = std::exchange(answer, {})) done({});
            });
        };
    }
    ~OpenPanels() { MacPageDialog::presenter() = MacPageDialog::present; }
};

// The agent's click opens the page's alert: every later step in the tab is told at once that it
// waits for the user, and what it says, until the user answers it.
TEST(ToolExecutorDialogs, AStepInATabWhoseAlertWaitsIsToldSoAtOnce) {
    FormServer site;
    OpenPanels panels;
    Fixture f;
    const ToolOutput opened = f.run("navigate", "{\"url\":\"" + site.server->url("/alert.html") + "\"}");
    ASSERT_FALSE(opened.isError) << textOf(opened);
    const std::string snapshot = textOf(f.run("snapshot", "{\"full\":true}"));
    const ToolOutput clicked = f.run("act", "{\"actions\":[{\"type\":\"click\",\"ref\":\"" + refOf(snapshot, "Save") + "\"}]}");
    ASSERT_TRUE(test::runUntil([&] { return panels.asked.has_value(); })) << textOf(clicked);
    const std::string waits = "The page shows an alert that waits for the user: \u201CYour basket is saved\u201D.";
    for (const auto& [tool, input] : std::vector<std::pair<std::string, std::string>>{
             {"snapshot", "{}"},
             {"navigate", "{\"url\":\"" + site.server->url("/form.html") + "\"}"},
             {"act", "{\"actions\":[{\"type\":\"click\",\"ref\":\"" + refOf(snapshot, "Save") + "\"}]}"},
         }) {
        const ToolOutput told = f.run(tool, input);
        EXPECT_TRUE(told.isError) << tool;
        EXPECT_TRUE(textOf(told).starts_with(waits)) << tool << ": " << textOf(told);
    }
    // Answered, the page goes on, and so do the steps.
    ASSERT_TRUE(panels.answer);
    std::exchange(panels.answer, {})(MacPageDialogAnswer{true, std::nullopt});
    const ToolOutput again = f.run("snapshot", "{}");
    EXPECT_FALSE(again.isError) << textOf(again);
    EXPECT_NE(textOf(again).find("Save"), std::string::npos) << textOf(again);
}

}  // namespace
}  // namespace morvane
