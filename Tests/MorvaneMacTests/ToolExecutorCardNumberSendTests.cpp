// The card that asks the user's approval reads a form's card number as dots, whatever words a field
// writes around it.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;
using test::textOf;

// The note mixes a sixteen-digit number with words and an expiry, so a check for a field that is
// nothing but digits would miss it. The other textarea is also long and ends in a number, 12, but
// must stay readable.
const char* const orderPage = R"(<!doctype html><meta charset="utf-8"><title>Order</title>
<form method="post" action="/order">
  <input name="item" value="lamp">
  <textarea name="note">Please charge my card 4111 1111 1111 1111 exp 12/27</textarea>
  <textarea name="other">Leave it at the door, or with the neighbour at number 12.</textarea>
  <button>Place order</button>
</form>)";

struct Fixture : test::WaitingAgent {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::unique_ptr<MacToolExecutor> executor;
    Fixture() : WaitingAgent("cardsend", true) {
        // The handler registered for "/" also answers the /order.html address that the test opens.
        server->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, orderPage, "text/html"); });
        executor = std::make_unique<MacToolExecutor>(browser, chat, agent);
    }
    // The body runs before the base class is torn down, so the run stops and the executor goes
    // while the browser and agent it was built with still exist.
    ~Fixture() {
        stopRun();
        executor.reset();
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        // The input must be valid JSON, because the parse result is dereferenced unchecked. A tool
        // that outlasts the 90 seconds comes back as an error output, so the caller's isError
        // check catches it.
        auto output = test::runTask(executor->execute(name, *JSONValue::parse(input)), 90s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    // What the card read of the page's forms, once the user allowed it.
    std::string approve() { return allowCard(*executor, "Place the order", "one lamp"); }
};

TEST(ToolExecutorCardNumberSend, ALongValueHoldingACardNumberReadsAsDotsOnTheCard) {
    Fixture f;
    f.startRun();
    const ToolOutput opened = f.run("navigate", "{\"url\":\"" + f.server->url("/order.html") + "\"}");
    ASSERT_FALSE(opened.isError) << textOf(opened);
    const std::string card = f.approve();
    EXPECT_NE(card.find("\"item\" = \"lamp\""), std::string::npos) << card;
    // The dots follow the equals sign directly, without the quotation mark that opens a readable
    // value. Eight are enough to match, so a longer row passes too.
    EXPECT_NE(card.find("\"note\" = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"), std::string::npos) << card;
    EXPECT_EQ(card.find("4111"), std::string::npos) << card;
    EXPECT_NE(card.find("\"other\" = \"Leave it at the door, or with the neighbour at number 12.\""), std::string::npos) << card;
}

}  // namespace
}  // namespace morvane
