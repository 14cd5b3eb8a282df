/*
 * Runs one whole agent turn against a scripted model and follows the files it makes from tool call
 * to disk. The script's first reply asks for three tool calls, the agent carries them out and
 * sends their results in a second request, and the script's second reply ends the turn. The test
 * then reads that second request, the cards the agent reports, the widgets built from them, and
 * the sheet's bytes after LibreOffice has converted them. Replies have to be queued before the
 * message is sent, since an empty queue answers with an error.
 */
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileCardView.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesInAnswer.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;

// The id comes back as tool_use_id on the matching result, which is how toolResultText finds the
// answer to one call among several.
JSONValue toolUse(std::string id, std::string name, JSONValue input) {
    return JSONValue::object({{"type", "tool_use"}, {"id", std::move(id)}, {"name", std::move(name)}, {"input", std::move(input)}});
}

// A model that asks for the given tool calls once, then answers.
struct Script : ModelBackend {
    // Taken from the front, so replies go out in the order say() queued them.
    std::deque<ModelResponse> replies;
    // Grows by one for each call to complete(), so its size tells how many times the agent has
    // asked the model.
    std::vector<TurnRequest> requests;
    bool supportsVision(std::string_view) const override { return false; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler) override {
        // Kept before the queue is checked, so a call past the end of the script is counted too. A
        // third request would make the size 3, and the test's wait for exactly 2 would time out.
        requests.push_back(std::move(request));
        if (replies.empty()) co_return std::unexpected(ClaudeError::unsupported("The script ran out."));
        // Moved out before pop_front(), which destroys the element.
        ModelResponse next = std::move(replies.front());
        replies.pop_front();
        co_return next;
    }
    // The stop reason has to fit the content: "tool_use" goes with tool calls that the agent
    // should run and report on, "end_turn" with a final answer.
    void say(std::vector<JSONValue> content, std::string stop) {
        ModelResponse r;
        r.content = std::move(content);
        r.stopReason = std::move(stop);
        r.usage = TokenUsage{10, 2, 0, 5};
        replies.push_back(std::move(r));
    }
};

// Searches the messages in order and gives the first text found for that call. With no such result
// it gives an empty string, so a lost result fails the comparison and doesn't crash the test.
std::string toolResultText(const TurnRequest& request, const std::string& id) {
    for (const auto& message : request.messages)
        if (const auto* content = message["content"] ? message["content"]->arrayValue() : nullptr)
            for (const auto& block : *content)
                if (auto use = block["tool_use_id"].stringValue(); use && *use == id) {
                    // A result's content can be a list of parts or a plain string; both shapes are
                    // read, the list first.
                    if (const auto* parts = block["content"] ? block["content"]->arrayValue() : nullptr)
                        for (const auto& part : *parts)
                            if (auto t = part["text"].stringValue()) return *t;
                    if (auto t = block["content"].stringValue()) return *t;
                }
    return {};
}

// Needs a display for the window and soffice on the PATH for the conversion at the end.
TEST(MadeFilesAgentRun, TheModelWritesASheetAndAFileThatLandInTheStoreAndOpenInLibreOffice) {
    gtk_init();
    MacToolExecutor::installPageAgent();
    const test::ScratchFolder folderScratch("made-run");
    const std::filesystem::path& folder = folderScratch.folder;
    {
        // The inner block makes the defaults, browser and agent go away before folderScratch,
        // which is declared outside it and owns the folder they were given.
        UserDefaults defaults(folder / "defaults", {});
        MacAgentSettings settings(defaults, true, MacAgentSettings::Installed{});
        auto browser = MacBrowser::create(folder / "data");
        auto script = std::make_shared<Script>();
        // One reply carries three calls: a sheet, a text file whose name tries to climb out of its
        // folder, and a .docx that write_file has to refuse.
        script->say({toolUse("s1", "write_sheet",
                             *JSONValue::parse(R"({"name": "budget.xlsx", "note": "Two rows",
                                                  "rows": [["Item", "Cost"], ["Rent", 1200], ["Food", 300.5]]})")),
                     toolUse("f1", "write_file", *JSONValue::parse(R"({"name": "../plan.md", "content": "# Plan\n"})")),
                     toolUse("f2", "write_file", *JSONValue::parse(R"({"name": "book.docx", "content": "x"})"))},
                    "tool_use");
        script->say({JSONValue::object({{"type", "text"}, {"text", "Both are in the chat."}})}, "end_turn");
        MacAgent::Options options;
        // The lambda shares ownership of the script, so the test reads the same requests the agent
        // filled in.
        options.backendOverride = [script] { return script; };
        auto agent = MacAgent::create(browser, settings, options);
        const UUID chat = agent->displayedID();
        agent->send("Make me a budget and a plan", std::nullopt);
        // Two requests alone would not do: the second is recorded before its reply is handled, so
        // the chat must have stopped running as well.
        ASSERT_TRUE(runUntil([&] { return script->requests.size() == 2 && !agent->isRunning(chat); }, 60s));

        std::set<std::string> offered;
        for (const auto& tool : script->requests.front().tools)
            if (auto n = tool["name"].stringValue()) offered.insert(*n);
        EXPECT_TRUE(offered.contains("write_file") && offered.contains("write_sheet"));

        const auto& second = script->requests.back();
        // The "../" is gone from the name in the result.
        EXPECT_EQ(toolResultText(second, "f1"), "Made plan.md. It is in this chat's files. Nothing left the computer.");
        EXPECT_NE(toolResultText(second, "s1").find("Made budget.xlsx. "), std::string::npos);
        // Thirty characters take in the name, the reason and the first letter of what follows,
        // leaving the rest of the wording free to change.
        EXPECT_EQ(toolResultText(second, "f2").substr(0, 30), "book.docx isn't a text file. w");

        const UUID turn = agent->sessions().at(chat).turns.back().id;
        auto cards = agent->madeFileCards(turn, chat);
        // Three calls but two cards, as the refused book.docx leaves none.
        ASSERT_EQ(cards.size(), 2u);
        EXPECT_EQ(cards[0].name, "budget.xlsx");
        EXPECT_EQ(cards[0].note, "Two rows");
        EXPECT_EQ(cards[1].status.kind, MadeFileCard::Status::Kind::done);
        EXPECT_EQ(agent->madeFilesSummary(chat), "Files you made in this chat: plan.md, budget.xlsx");

        // Under the answer, one card for each.
        auto* window = new Gtk::Window();
        auto* block = Gtk::make_managed<MorvaneMadeFilesInAnswer>(agent, turn, false);
        window->set_child(*block);
        window->present();
        std::vector<std::string> shown;
        std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
            if (auto* card = dynamic_cast<MorvaneMadeFileCardView*>(&w)) shown.push_back(card->card().name);
            for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
        };
        // The list is emptied on each poll; otherwise the same cards, found again, would add up
        // past two.
        ASSERT_TRUE(runUntil([&] { shown.clear(); walk(*block); return shown.size() == 2; }));
        EXPECT_EQ(shown, (std::vector<std::string>{"budget.xlsx", "plan.md"}));
        delete window;

        const auto index = agent->madeFiles().files(chat);
        const MadeFile* sheet = index.file("budget.xlsx");
        ASSERT_TRUE(sheet);
        // The kept version's relative path is turned into a place on disk, so LibreOffice opens
        // the very bytes the store holds.
        const auto xlsx = *agent->madeFiles().location(chat, sheet->relativePath(*sheet->kept()));
        const auto out = folder / "converted";
        // A profile of its own keeps the conversion apart from a LibreOffice already running under
        // the user's profile, which could otherwise take over the request.
        const std::string command = "soffice -env:UserInstallation=file://" + (folder / "profile").string() +
                                    " --headless --convert-to csv --outdir '" + out.string() + "' '" + xlsx.string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // 1200 and 300.5 come through as plain numbers, and a missing output file shows up as
        // "(none)" in the failure message.
        EXPECT_EQ(readFile(out / "budget.csv").value_or("(none)"), "Item,Cost\nRent,1200\nFood,300.5\n");
        agent.reset();
    }
}

}  // namespace
}  // namespace morvane
