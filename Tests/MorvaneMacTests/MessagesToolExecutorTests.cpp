/*
 * Runs the messages tool through a real executor and agent against a scratch database, with
 * contacts, script sender, clock and pauses replaced by the fixture's own. Every call passes
 * through MacToolExecutor, which reads the database or, for a send, looks for an approval that
 * matches both recipient and text. A refused send is kept in pendingSends, the confirmation card
 * shows what is pending, and a click turns that into messageApprovals, which sending then uses up.
 * The wait_code tests steer polling through the pause hook. The last test builds MacLocalSkills
 * directly, to see when the tool is switched on and offered.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Messages/MessagesScript.h"
#include "MorvaneCore/Messages/MessagesSendGate.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacMessages/MacLocalSkills.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/MorvaneCoreTests/Messages/MessagesFixture.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;
using test::textOf;

// Stands in for the sender that would run a script. The script is stored before failure is looked
// at, so scripts lists failed attempts too, and an empty list proves that nothing got as far as
// the sender.
struct Recorder : MacMessagesSender {
    std::vector<std::string> scripts;
    std::optional<MacMessagesSendError> failure;
    Task<std::expected<void, MacMessagesSendError>> run(std::string script) override {
        scripts.push_back(std::move(script));
        if (failure) co_return std::unexpected(*failure);
        co_return std::expected<void, MacMessagesSendError>{};
    }
};

// Seconds since 2001 of the test's "now".
constexpr std::int64_t now = 790'000'000;
// The fixture's message dates are nanoseconds since 2001. The test's now becomes 7.9e17, well
// inside 64 signed bits.
std::int64_t ns(std::int64_t seconds) { return seconds * 1'000'000'000; }

// The environment's callbacks capture this fixture, so tests can change clock, cards, failure or
// onPause between calls and the next call sees the change.
struct Fixture : test::WaitingAgent {
    std::shared_ptr<MacToolExecutor> executor;
    test::MessagesFixture db;
    std::shared_ptr<Recorder> sender = std::make_shared<Recorder>();
    MacContactsStore store;
    std::vector<std::string> opened;
    // 790,000,000 s after the start of 2001 is 2026-01-13 12:26:40 UTC. A message at now - 100
    // therefore reads 12:25 in the expected lines, and one at now - 200 reads 12:23.
    Date clock = referenceDate() + std::chrono::seconds(now);
    // Called with the number of the pause just taken, counting from 1 after pauses was last set to
    // 0. Tests use it to let a message arrive in the middle of a wait.
    std::function<void(int)> onPause;
    int pauses = 0;
    std::int64_t anna, bo, one, group;

    Fixture() : WaitingAgent("messages-tool") {
        executor = agent->executor(chat);

        store.access = [] { return MacContactsStore::Access::authorized; };
        store.all = [this] { return cards; };
        // An empty name matches no card, and a part of a name is enough: "to" finds Toby Smith,
        // which the sending test relies on.
        store.matching = [this](const std::string& name) -> std::expected<std::vector<ContactCard>, std::string> {
            std::vector<ContactCard> out;
            for (const auto& card : cards)
                if (!name.empty() && Text::caseInsensitiveContains(MessagesContacts::name(card), name)) out.push_back(card);
            return out;
        };
        MacLocalSkills& skills = agent->localSkills();
        // An explicit set decides by itself which skills are on. An empty optional would leave it
        // to the defaults key and the user's switch.
        skills.enabled = std::set<std::string>{"messages"};
        MacMessagesEnvironment& environment = skills.environment;
        environment.database = db.file;
        environment.contacts = std::make_shared<MacSystemContacts>(store);
        environment.sender = sender;
        // Returning true reports that the pane opened; the list shows which panes were asked for
        // and how often.
        environment.openSettings = [this](const std::string& pane) {
            opened.push_back(pane);
            return true;
        };
        environment.pollInterval = 1s;
        // Fixed, so that the times in the expected texts don't depend on the machine's own zone.
        environment.timeZone = "UTC";
        environment.now = [this] { return clock; };
        // Moves the test clock by the whole interval but sleeps for nothing, so a 75 s wait ends
        // at once. The clock moves and the count rises before onPause runs, so a message added
        // there is in the database for the poll that follows.
        environment.pause = [this](std::chrono::milliseconds d) -> Task<void> {
            clock += d;
            ++pauses;
            if (onPause) onPause(pauses);
            return MacMessagesEnvironment::sleep(0ms);
        };

        anna = db.handle("+15551234567");
        bo = db.handle("bo@example.com");
        // The order of creation matters: the tests know this chat as c1 and the group as c2.
        one = db.chat("iMessage;-;+15551234567", "+15551234567", std::nullopt, {anna});
        group = db.chat("iMessage;+;chat42", "chat42", "Climbing", {anna, bo});
    }
    // The agent goes before the skills' environment it was handed (this fixture's members).
    ~Fixture() {
        // C++ destroys a base class after the derived members, so without these resets the agent
        // would outlive the clock, database and cards that its callbacks reach through this. The
        // run is stopped first, while everything it may use still exists.
        stopRun();
        executor.reset();
        agent.reset();
        browser.reset();
    }

    // Filled before the constructor's body runs, although declared below it. Anna's number is
    // written with spaces and brackets, unlike her handle in the database, so matching the two
    // needs normalising; Carl has two numbers, to make a send by name ambiguous.
    std::vector<ContactCard> cards{
        {"Anna", "Berg", "", "", {"+1 (555) 123-4567"}, {}},
        {"Toby", "Smith", "", "", {"+15559990000"}, {}},
        {"Carl", "Two", "", "", {"+15550000001", "+15550000002"}, {}},
    };

    // Input has to be valid JSON, since the parse result is used unchecked. If no answer comes
    // within 20 s the test is marked failed, and a placeholder error is returned so the remaining
    // checks still run.
    ToolOutput call(const std::string& input) {
        auto output = test::runTask(executor->execute("messages", *JSONValue::parse(input)), 20s);
        EXPECT_TRUE(output) << input;
        return output.value_or(ToolOutput::text("(no answer)", true));
    }
};

struct Expect {
    std::string text;
    bool isError;
};
// Compares the complete text, not a part of it, and the error flag. Both checks let the test go on
// after a mismatch; the label tells which call it was.
void expect(const ToolOutput& output, const Expect& wanted, const std::string& why) {
    EXPECT_EQ(textOf(output), wanted.text) << why;
    EXPECT_EQ(output.isError, wanted.isError) << why;
}

TEST(MessagesToolReading, ChatsHistorySearchAndContactsAnswerInLines) {
    Fixture f;
    // Rows are numbered in the order they are added, and the answers show that number: this one is
    // #1 and the group's message #4. The two messages marked unread here are the "2 unread" of c1.
    f.db.message({.text = "Hi", .handle = f.anna, .date = ns(now - 300), .read = false}, {f.one});
    // Has only an archived body and no plain text, so the history line and the search for "SIX"
    // below also prove that such bodies are decoded.
    f.db.message({.body = test::archive("See you at six"), .handle = f.anna, .date = ns(now - 200), .fromMe = true}, {f.one});
    const auto late = f.db.message({.text = "Running late", .handle = f.anna, .date = ns(now - 100), .read = false}, {f.one});
    f.db.message({.text = "On my way", .handle = f.bo, .date = ns(now - 50), .attachment = true}, {f.group});

    expect(f.call(R"({"action":"chats"})"),
           {"2 newest chats (id | people | unread | last message):\n"
            "c2 | Climbing [+15551234567, bo@example.com] | 2026-01-13 12:25 bo@example.com: On my way [attachment]\n"
            "c1 | Anna Berg (+15551234567) | 2 unread | 2026-01-13 12:25 Anna Berg (+15551234567): Running late",
            false},
           "chats");
    // c1 holds three messages and the limit is 2, so #1 is left out and the heading has to say
    // that older ones exist. The two that remain are the newest, listed oldest first.
    expect(f.call(R"({"action":"history","chat":"c1","limit":2})"),
           {"c1 (+15551234567), the last 2 in reading order: Older ones exist; ask with a bigger limit only if you need "
            "them.\n#2 2026-01-13 12:23 me: See you at six\n#3 2026-01-13 12:25 Anna Berg (+15551234567): Running late",
            false},
           "history");
    // after_id excludes the row it names: #3 is the newest in c1, so nothing is left.
    expect(f.call(R"({"action":"history","chat":"c1","after_id":)" + std::to_string(late) + "}"),
           {"Nothing new in c1 after #3.", false}, "nothing new");
    expect(f.call(R"({"action":"history","chat":"c9"})"), {"No chat c9. Use messages chats.", true}, "no chat");
    expect(f.call(R"({"action":"history","chat":"12"})"), {"chat must be an id from messages chats, like c12.", true}, "bad id");
    // Two messages come from Anna and the limit cuts the list to one, yet the heading still gives
    // the full count. Her own side only: #2 was sent by the user and isn't counted.
    expect(f.call(R"({"action":"search","sender":"Anna Berg","limit":1})"),
           {"Newest first (2 match; showing the newest 1):\n#3 c1 2026-01-13 12:25 Anna Berg (+15551234567): Running late", false},
           "search by name");
    // The search ignores case, as the message says "six".
    expect(f.call(R"({"action":"search","text":"SIX"})"), {"Newest first:\n#2 c1 2026-01-13 12:23 me: See you at six", false},
           "search by text");
    // The date at the front is used and the words after it are ignored. Every message is from the
    // 13th, so none is left; a rejected date would have given the error of the next call.
    expect(f.call(R"({"action":"search","text":"six","since":"2026-01-14 and later"})"), {"No messages match.", false}, "since");
    expect(f.call(R"({"action":"search","since":"01/14/2026"})"), {"since must be a date like 2026-12-01.", true}, "since form");
    expect(f.call(R"({"action":"search","sender":"Nobody"})"),
           {"No contact named Nobody. Use a phone number or email, or messages chats.", true}, "no such sender");
    expect(f.call(R"({"action":"contacts","name":"carl"})"), {"Carl Two: +15550000001, +15550000002", false}, "contacts");
    expect(f.call(R"({"action":"contacts","name":"Zed"})"), {"No contact named Zed.", false}, "no contact");
    // Action names are matched with their case, so "Chats" is as unknown as any other word.
    expect(f.call(R"({"action":"Chats"})"),
           {"messages requires action: chats, history, search, contacts, wait_code, send.", true}, "action");
}

TEST(MessagesToolReading, SwitchedOffMissingOrUnreadableEachSayWhy) {
    Fixture f;
    f.agent->localSkills().enabled = std::set<std::string>{};
    // Reading and sending are both stopped by the switch, with the same text, and before the
    // sender is reached.
    for (const char* input : {R"({"action":"chats"})", R"({"action":"send","to":"+15551234567","text":"hi"})"})
        expect(f.call(input), {"messages isn't available: the Messages skill is off.", true}, input);
    EXPECT_TRUE(f.sender->scripts.empty());

    // The live environment on this machine: Messages' place in the user's Library, which holds no
    // database, and a sender that cannot run a script.
    const MacMessagesEnvironment live = MacMessagesEnvironment::live();
    EXPECT_EQ(live.database, std::filesystem::path(g_get_home_dir()) / "Library/Messages/chat.db");
    EXPECT_EQ(live.pollInterval, 1s);
    EXPECT_EQ(live.contacts, MacMessagesEnvironment::live().contacts);
    // No settings place for these permissions exists here, so none is offered as open.
    EXPECT_FALSE(live.openSettings);
    // With no explicit set the skill counts as on, so from here only the database decides whether
    // the tool is offered.
    f.agent->localSkills().enabled.reset();
    // The tool is offered while its database is there, and not once it is gone.
    EXPECT_EQ(f.agent->localSkills().definitions().size(), 1u);
    f.agent->localSkills().environment.database = f.folder / "Library/Messages/chat.db";
    EXPECT_TRUE(f.agent->localSkills().definitions().empty());
    EXPECT_TRUE(f.agent->localSkills().toolNames().empty());
    // A call can still arrive after the tool was withdrawn. It gets an explanation, and as an
    // error.
    expect(f.call(R"({"action":"chats"})"),
           {"There's no Messages database on this computer: Messages has never been set up for this user.", true}, "missing");
    // A path that exists but can't be opened as a database takes another branch than a missing
    // one. Only the start is compared, because the rest is the reader's own reason.
    f.agent->localSkills().environment.database = f.folder;
    EXPECT_TRUE(textOf(f.call(R"({"action":"chats"})")).starts_with("Couldn't read Messages: ")) << "a folder";
    f.agent->localSkills().environment.sender = live.sender;
    // Placed straight into the list, to get past the approval check and reach the live sender.
    f.executor->messageApprovals.push_back({MessagesSendGate::handleRecipient("+15551234567"), "hi"});
    expect(f.call(R"({"action":"send","to":"+15551234567","text":"hi"})"),
           {"Not sent: Messages said The script didn't compile.", true}, "no script runner");
    // An approval is spent by the attempt, even when the send fails; trying again needs a new one.
    EXPECT_TRUE(f.executor->messageApprovals.empty());

    // Contacts that may not be read: the pane opens the first time only.
    f.store.access = [] { return MacContactsStore::Access::denied; };
    // Made anew from the changed store, so the check doesn't depend on the earlier object noticing
    // the change.
    f.agent->localSkills().environment.contacts = std::make_shared<MacSystemContacts>(f.store);
    for (int i = 0; i < 2; ++i)
        expect(f.call(R"({"action":"contacts","name":"Anna"})"), {std::string(MessagesAccess::contactsMissing), true}, "denied");
    EXPECT_EQ(f.opened, std::vector<std::string>{std::string(MessagesAccess::contactsPane)});

    // Where no place opens, nothing claims one did.
    f.agent->localSkills().environment.openSettings = live.openSettings;
    // The executor remembers here which panes it has opened. Forgetting them makes the next call
    // try again, and this time nothing can open, which calls for the other text.
    f.executor->openedPanes.clear();
    expect(f.call(R"({"action":"contacts","name":"Anna"})"), {std::string(MessagesAccess::contactsRefused), true}, "refused here");
}

TEST(MessagesToolSending, OnlyWhatTheUserApprovedGoesOutOnce) {
    Fixture f;
    using MessagesSendGate::chatRecipient;
    using MessagesSendGate::handleRecipient;
    // Named by the contact, the handle is the card's number as it stands.
    const std::string refusalAnna = MessagesSendGate::refusal("Anna Berg (+1 (555) 123-4567)", "");
    const std::string handed =
        "Handed to Messages for Anna Berg (+1 (555) 123-4567). Messages delivers it; check with history if delivery matters.";
    // The key an approval is compared by. Later checks show that another spelling of the same
    // number gives an equal key.
    const std::string anna = handleRecipient("+1 (555) 123-4567");
    // A reference to the executor's own list, so the checks below see approvals being spent.
    auto& approvals = f.executor->messageApprovals;

    // A refused send waits, as it would go out, for the card of the next send request.
    expect(f.call(R"({"action":"send","to":"Anna Berg","text":"See you at 6"})"), {refusalAnna, true}, "no approval");
    // The same recipient and text asked for twice leave one waiting send, so a card wouldn't show
    // it double.
    expect(f.call(R"({"action":"send","to":"Anna Berg","text":"See you at 6"})"), {refusalAnna, true}, "asked twice");
    EXPECT_EQ(f.executor->pendingSends,
              (std::vector<MessagesSendGate::Send>{{anna, "Anna Berg (+1 (555) 123-4567)", "See you at 6"}}));
    approvals.push_back({anna, "See you at 6"});
    // The model's own word for the recipient names no one: "to" finds Toby, whom the user never approved.
    expect(f.call(R"({"action":"send","to":"to","text":"See you at 6"})"),
           {MessagesSendGate::refusal("Toby Smith (+15559990000)", ""), true}, "another person");
    // An approval covers one exact text: neither its beginning nor a line break in place of a
    // space will do. These misses don't use it up either, as the count below shows.
    expect(f.call(R"({"action":"send","to":"Anna Berg","text":"See you"})"), {refusalAnna, true}, "a fragment");
    expect(f.call(R"({"action":"send","to":"Anna Berg","text":"See you\nat 6"})"), {refusalAnna, true}, "other white space");
    EXPECT_EQ(approvals.size(), 1u);
    EXPECT_TRUE(f.sender->scripts.empty());

    // "Anna" and "Anna Berg" lead to the same card and so to the same recipient key; the approval
    // is tied to that key, not to the words in "to".
    expect(f.call(R"({"action":"send","to":"Anna","text":"See you at 6"})"), {handed, false}, "approved");
    // Exactly one script after all the refusals above, addressed to the number as the card writes
    // it.
    EXPECT_EQ(f.sender->scripts, std::vector<std::string>{MessagesScript::sendToHandle("See you at 6", "+1 (555) 123-4567")});
    EXPECT_TRUE(approvals.empty());
    // One approval allows one send, so repeating the very same call is refused.
    expect(f.call(R"({"action":"send","to":"Anna","text":"See you at 6"})"), {refusalAnna, true}, "spent");

    // A chat: its guid in the script and in the approval; the chat's one person is not the chat.
    approvals.push_back({chatRecipient("iMessage;+;chat42"), "On my way"});
    approvals.push_back({chatRecipient("iMessage;-;+15551234567"), "ok"});
    // The text was approved for the group, of which Anna is a member. That gives no right to send
    // it to her alone, since a chat's key and a person's key differ.
    expect(f.call(R"({"action":"send","to":"+15551234567","text":"On my way"})"),
           {MessagesSendGate::refusal("Anna Berg (+15551234567)", ""), true}, "the person, not the chat");
    // When chat and to are both given, chat decides and to isn't even looked up.
    expect(f.call(R"({"action":"send","chat":"c1","text":"ok","to":"ignored"})"),
           {"Handed to Messages for Anna Berg (+15551234567). Messages delivers it; check with history if delivery matters.", false},
           "chat");
    expect(f.call(R"({"action":"send","chat":"c2","text":"On my way"})"),
           {"Handed to Messages for Climbing. Messages delivers it; check with history if delivery matters.", false}, "group");
    EXPECT_EQ(f.sender->scripts.back(), MessagesScript::sendToChat("On my way", "iMessage;+;chat42"));
    expect(f.call(R"({"action":"send","chat":"c7","text":"x"})"), {"No chat c7. Use messages chats.", true}, "no chat");
    // With two numbers on the card the tool doesn't pick one; it returns both, so the user can
    // choose.
    expect(f.call(R"({"action":"send","to":"Carl Two","text":"x"})"),
           {"Carl Two has 2 phone numbers and emails: +15550000001, +15550000002. Ask the user which one, then send to it.", true},
           "two numbers");

    // Messages may not be scripted: the approval is spent, the pane opens once.
    f.sender->failure = MacMessagesSendError{MacMessagesSendError::Kind::automationDenied, {}};
    for (int i = 0; i < 2; ++i) {
        // Each round needs its own approval, because the failed attempt before it spent the last
        // one. The capitals differ from the address in the call, so this also shows that email
        // handles are compared without case.
        approvals.push_back({handleRecipient("Bo@Example.com"), "yo"});
        expect(f.call(R"({"action":"send","to":"bo@example.com","text":"yo"})"),
               {std::string(MessagesAccess::automationMissing), true}, "automation");
    }
    EXPECT_TRUE(approvals.empty());
    EXPECT_EQ(f.opened, std::vector<std::string>{std::string(MessagesAccess::automationPane)});
    f.sender->failure = MacMessagesSendError{MacMessagesSendError::Kind::failed, "Can't get participant."};
    approvals.push_back({handleRecipient("bo@example.com"), "yo"});
    expect(f.call(R"({"action":"send","to":"bo@example.com","text":"yo"})"),
           {"Not sent: Messages said Can't get participant.", true}, "failed");
    // The denied code becomes its own kind and drops the message "x"; any text would be replaced
    // by the tool's explanation anyway. Another code without a message falls back to its number,
    // so the user still sees something.
    EXPECT_EQ(MacAppleScriptSender::error(-1743, "x"), (MacMessagesSendError{MacMessagesSendError::Kind::automationDenied, {}}));
    EXPECT_EQ(MacAppleScriptSender::error(-1728, std::nullopt).message, "Messages error -1728");
}

TEST(MessagesToolSending, TheCardShowsTheSendsAsTheyWouldGoOutAndTheClickApprovesThosePairs) {
    Fixture f;
    f.agent->send("Text Anna and Toby", std::nullopt);
    // The card belongs to a live run. Waiting until the model streams keeps that run open while
    // the test calls the executor itself.
    ASSERT_TRUE(runUntil([&] { return f.model->streaming; }, 20s));
    auto live = f.agent->run();
    ASSERT_TRUE(live);
    // Started with spawn and not through call, since the tool doesn't return until the card is
    // answered, and the answer has to come from this same thread. Without an answer given, the
    // tool is expected to finish with no card at all. The card is read before it is answered,
    // while the run still holds it.
    const auto ask = [&](const std::string& input, std::optional<MacConfirmAnswer> answer) {
        std::optional<ToolOutput> out;
        auto handle = spawn(f.executor->execute("request_action_confirmation", *JSONValue::parse(input)),
                            [&](ToolOutput o) { out = std::move(o); });
        std::optional<ConfirmationRequest> shown;
        if (answer) {
            EXPECT_TRUE(runUntil([&] { return live->confirmation().has_value(); }, 20s));
            shown = live->confirmation();
            f.agent->answerConfirmation(*answer, f.chat);
        }
        EXPECT_TRUE(runUntil([&] { return out.has_value(); }, 20s));
        return std::make_pair(shown, out.value_or(ToolOutput()));
    };
    // Nothing has been tried: there is nothing the user could be shown.
    expect(ask(R"({"action":"Send message","details":"To Anna Berg: \"hi\""})", std::nullopt).second,
           {std::string(MessagesSendGate::askAfterSending), true}, "asked first");

    expect(f.call(R"({"action":"send","to":"Anna Berg","text":"I love you"})"),
           {MessagesSendGate::refusal("Anna Berg (+1 (555) 123-4567)", ""), true}, "refused");
    expect(f.call(R"({"action":"send","to":"+15559990000","text":"You are fired"})"),
           {MessagesSendGate::refusal("Toby Smith (+15559990000)", ""), true}, "refused");
    // The model's own details name other people and texts; the card says what would go out.
    // Skipping confirmations never approves a send: the card waits for a click.
    f.settings->setConfirmMode(MacConfirmMode::skip);
    // Title and summary come from the two waiting sends, in the order they were refused; neither
    // the wrong details nor the batch of 9 changes them.
    const auto [card, approved] = ask(
        R"({"action":"Send message","details":"To Toby: \"I love you\" and to Anna: \"hi\"","batch":9})", MacConfirmAnswer::confirm());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->toolName, "Send 2 messages");
    EXPECT_EQ(card->summary, "To Anna Berg (+1 (555) 123-4567):\n\u201CI love you\u201D\n\n"
                             "To Toby Smith (+15559990000):\n\u201CYou are fired\u201D");
    EXPECT_EQ(card->card, AgentAsks::Card::allowOnce);
    EXPECT_EQ(card->allowLabel, std::nullopt);
    EXPECT_EQ(textOf(approved), "User APPROVED. Proceed exactly as described.");
    // The click moves the pairs from waiting to approved, so a second card can't show them again.
    EXPECT_TRUE(f.executor->pendingSends.empty());

    // Each text goes only to its own person.
    expect(f.call(R"({"action":"send","to":"+15559990000","text":"I love you"})"),
           {MessagesSendGate::refusal("Toby Smith (+15559990000)", ""), true}, "crossed");
    expect(f.call(R"({"action":"send","to":"Toby Smith","text":"You are fired"})"),
           {"Handed to Messages for Toby Smith (+15559990000). Messages delivers it; check with history if delivery matters.", false},
           "Toby's");
    // The number written another way is the same number.
    expect(f.call(R"({"action":"send","to":"+15551234567","text":"I love you"})"),
           {"Handed to Messages for Anna Berg (+15551234567). Messages delivers it; check with history if delivery matters.", false},
           "Anna's");
    // Both approvals are gone after one send each, and the crossed attempt in between spent
    // neither.
    EXPECT_TRUE(f.executor->messageApprovals.empty());

    // A declined card spends what it showed; a new run drops approvals and waiting sends.
    expect(f.call(R"({"action":"send","to":"Anna","text":"bye"})"),
           {MessagesSendGate::refusal("Anna Berg (+1 (555) 123-4567)", ""), true}, "refused");
    expect(ask(R"({"action":"Send message","details":"x"})", MacConfirmAnswer::cancel()).second,
           {"User DECLINED. Do not perform this action; ask what they want instead.", true}, "declined");
    expect(ask(R"({"action":"Send message","details":"x"})", std::nullopt).second,
           {std::string(MessagesSendGate::askAfterSending), true}, "the card's sends are gone");
    EXPECT_TRUE(f.executor->messageApprovals.empty());
    f.executor->messageApprovals.push_back({MessagesSendGate::handleRecipient("+15551234567"), "hi"});
    f.executor->pendingSends.push_back({MessagesSendGate::handleRecipient("+15551234567"), "Anna", "hi"});
    f.executor->startRun();
    EXPECT_TRUE(f.executor->messageApprovals.empty());
    EXPECT_TRUE(f.executor->pendingSends.empty());
}

TEST(MessagesToolCodes, WaitsForNewerCodesUntilTheDeadline) {
    Fixture f;
    // Received before the call: 50 s ago counts, two minutes ago does not; sent by the user never.
    f.db.message({.text = "Your code is 111111", .handle = f.anna, .date = ns(now - 120)}, {f.one});
    f.db.message({.text = "My code is 222222", .handle = f.anna, .date = ns(now - 10), .fromMe = true}, {f.one});
    // Two received texts lie within the minute, 50 s and 40 s old. The expected answer is this
    // one, the earlier row, and the answer names its number.
    const auto recent = f.db.message({.text = "Your login code: 4821", .handle = f.anna, .date = ns(now - 50)}, {f.one});
    f.db.message({.text = "code 9999 later", .handle = f.anna, .date = ns(now - 40)}, {f.one});
    expect(f.call(R"({"action":"wait_code"})"),
           {"Code 4821 from Anna Berg (+15551234567) at 2026-01-13 12:25 (#" + std::to_string(recent) + ").", false}, "recent");

    // Nothing new: the cursor given comes back; polls every interval until the deadline.
    const auto top = f.db.message({.text = "no digits here", .handle = f.bo, .date = ns(now)}, {f.group});
    f.pauses = 0;
    // One pause per second of the 3 s timeout: the count of 3 checked below shows that polling
    // neither stops early nor runs past the deadline.
    expect(f.call(R"({"action":"wait_code","after_id":)" + std::to_string(top) + R"(,"timeout":3})"),
           {"No code yet after 3 s. Tell the user you're still waiting, then call wait_code again with after_id: " +
                std::to_string(top) + " (nothing that arrives meanwhile is missed).",
            false},
           "timeout");
    EXPECT_EQ(f.pauses, 3);

    // Without a cursor and nothing received in the last minute, later polls look past the newest row.
    f.clock += 3600s;
    f.pauses = 0;
    // A message without a code arrives at the second pause. It must not end the wait, but the
    // cursor has to move on to it: the answer gives top + 1.
    f.onPause = [&](int n) {
        if (n == 2) f.db.message({.text = "no code", .handle = f.bo, .date = ns(now + 3601)}, {f.group});
    };
    // The 200.5 s asked for are cut to 75, and the text gives the time really waited.
    expect(f.call(R"({"action":"wait_code","timeout":200.5})"),
           {"No code yet after 75 s. Tell the user you're still waiting, then call wait_code again with after_id: " +
                std::to_string(top + 1) + " (nothing that arrives meanwhile is missed).",
            false},
           "clamped");
    // The next row to be added, after the one that arrived during the last wait.
    const auto arriving = top + 2;
    f.onPause = [&](int n) {
        // Has neither a handle nor a chat, so the sender is shown as "?". The code is written in
        // two groups, 556 677, and comes back joined as 556677.
        if (n == 1) f.db.message({.text = "Your one-time password 556 677 is", .handle = 0, .date = ns(now + 3700)}, {});
    };
    // Without this the count would go on from the last wait, and the hook's n == 1 would never
    // hold.
    f.pauses = 0;
    f.clock = referenceDate() + std::chrono::seconds(now + 3690);
    expect(f.call(R"({"action":"wait_code","after_id":)" + std::to_string(top + 1) + "}"),
           {"Code 556677 from ? at 2026-01-13 13:28 (#" + std::to_string(arriving) + ").", false}, "arrives");
}

TEST(MessagesToolCodes, AStoppedRunEndsTheWaitWithTheTimeOutText) {
    Fixture f;
    int polls = 0;
    // Replaces the fixture's pause, which would run through all 75 s at once and leave nothing to
    // cancel. This one really sleeps, so the clock has to be the real one too.
    f.agent->localSkills().environment.pause = [&polls](std::chrono::milliseconds d) {
        ++polls;
        return MacMessagesEnvironment::sleep(d);
    };
    f.agent->localSkills().environment.pollInterval = 20ms;
    f.agent->localSkills().environment.now = [] { return std::chrono::system_clock::now(); };
    std::optional<ToolOutput> output;
    auto handle = spawn(f.executor->execute("messages", *JSONValue::parse(R"({"action":"wait_code","timeout":75})")),
                        [&](ToolOutput o) { output = std::move(o); });
    // Two polls show that the wait is under way and looping before it is cancelled.
    ASSERT_TRUE(runUntil([&] { return polls >= 2; }));
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return output.has_value(); }));
    // A cancelled wait still answers, long before the 75 s are over. The database has no messages,
    // hence the cursor 0.
    EXPECT_EQ(textOf(*output),
              "No code yet after 75 s. Tell the user you're still waiting, then call wait_code again with after_id: 0 "
              "(nothing that arrives meanwhile is missed).");
}

TEST(MessagesLocalSkillsSwitch, DefaultsKeyThenTheUsersSwitch) {
    // Each case holds the arguments, then what isOn gives with the user's switch off and with it
    // on. A defaults key wins over the switch both ways; without one the switch decides.
    std::vector<std::pair<std::vector<std::string>, std::pair<bool, bool>>> cases{
        {{"-MorvaneMessagesSkill", "YES"}, {true, true}},
        {{"-MorvaneMessagesSkill", "NO"}, {false, false}},
        {{}, {false, true}},
    };
    const test::ScratchFolder folderScratch("local-skills");
    const std::filesystem::path& folder = folderScratch.folder;
    for (const auto& [arguments, expected] : cases) {
        UserDefaults defaults(folder, arguments);
        MacLocalSkills skills(std::nullopt, MacMessagesEnvironment{}, defaults);
        skills.switches = [] { return SkillSwitches{{"messages", false}}; };
        EXPECT_EQ(skills.isOn("messages"), expected.first) << arguments.size();
        skills.switches = [] { return SkillSwitches{{"messages", true}}; };
        EXPECT_EQ(skills.isOn("messages"), expected.second) << arguments.size();
    }
    UserDefaults on(folder, {"-MorvaneMessagesSkill", "YES"});
    // An explicit empty set beats even the defaults key that says YES.
    MacLocalSkills none(std::set<std::string>{}, MacMessagesEnvironment{}, on);
    EXPECT_FALSE(none.isOn("messages"));
    EXPECT_TRUE(none.definitions().empty());
    EXPECT_TRUE(none.toolNames().empty());
    UserDefaults plain(folder, {});
    // Switched on but with no database to read, the tool is not offered.
    MacLocalSkills missing(std::nullopt, MacMessagesEnvironment{.database = folder / "absent.db"}, plain);
    EXPECT_TRUE(missing.isOn("messages"));
    EXPECT_TRUE(missing.toolNames().empty());
    EXPECT_TRUE(missing.definitions().empty());
    // An empty file is enough: whether the tool is offered depends on the file being there, not on
    // what it holds.
    ASSERT_TRUE(writeFileAtomically(folder / "chat.db", ""));
    MacLocalSkills open(std::nullopt, MacMessagesEnvironment{.database = folder / "chat.db"}, plain);
    EXPECT_TRUE(open.isOn("no-such-skill"));
    EXPECT_TRUE(open.isOn("messages"));  // no built-in skill of that name, no switch
    EXPECT_EQ(open.toolNames(), std::set<std::string>{"messages"});
    const auto definitions = open.definitions();
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_TRUE(definitions[0]["description"].stringValue()->starts_with("The user's Messages on this computer"));
}

}  // namespace
}  // namespace morvane
