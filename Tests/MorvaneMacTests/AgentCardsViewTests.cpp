#include <any>

#include <gtkmm.h>

#include "MorvaneCore/Agent/MacAgentAnswers.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneConfirmationCard.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneQuestionCard.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneQueueTray.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneRetryCard.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneStopCard.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::AgentHost;
using test::runUntil;

// The composer's draft, as the panel would hold it.
struct Draft : Observable {
    Observed<std::string> text{this};
    int focused = 0;
    AgentCardDraft binding() {
        return {[this] { return text.get(); }, [this](std::string t) { text = std::move(t); }, [this] { ++focused; }};
    }
};

Gtk::Widget* find(Gtk::Widget& root, const std::string& name, int skip = 0) {
    if (std::string(root.get_name()) == name && skip-- == 0) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = find(*child, name, skip)) return found;
    return nullptr;
}
std::vector<Gtk::Widget*> all(Gtk::Widget& root, const std::string& name) {
    std::vector<Gtk::Widget*> out;
    if (std::string(root.get_name()) == name) out.push_back(&root);
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        for (auto* w : all(*child, name)) out.push_back(w);
    return out;
}
// What a label inside the widget reads: the first label, depth first.
std::string textOf(Gtk::Widget* widget) {
    if (!widget) return "<none>";
    if (auto* label = dynamic_cast<Gtk::Label*>(widget)) return label->get_text();
    if (auto* button = dynamic_cast<Gtk::Button*>(widget); button && !button->get_label().empty()) return button->get_label();
    for (auto* child = widget->get_first_child(); child; child = child->get_next_sibling())
        if (auto text = textOf(child); text != "<none>") return text;
    return "<none>";
}
void click(Gtk::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->is_visible() && widget->get_sensitive());
    // What a press and release does; activating a button clicks it only after a pause.
    g_signal_emit_by_name(widget->gobj(), "clicked");
}
bool shows(Gtk::Widget* widget) { return widget && widget->get_visible(); }

// A card in a window of its own, as it would stand in the panel.
template <class Card>
struct Shown {
    Gtk::Window window;
    Card* card;
    template <class... Args>
    explicit Shown(Args&&... args) : card(Gtk::make_managed<Card>(std::forward<Args>(args)...)) {
        window.set_default_size(420, -1);
        card->set_valign(Gtk::Align::START);
        window.set_child(*card);
        window.present();
    }
    ~Shown() { window.destroy(); }
    // Keeps a picture of the card as it stands, to look at.
    void picture(const std::string& name) {
        ASSERT_TRUE(runUntil([&] { return card->get_mapped() && card->get_height() > 0 && window.get_width() > 0 && window.get_height() > 0; }));
        std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
        // The picture is of what was last drawn: wait for a frame of the card as it is now.
        bool painted = false;
        auto frames = window.get_frame_clock()->signal_paint().connect([&] { painted = true; }, true);
        card->queue_draw();
        EXPECT_TRUE(runUntil([&] { return painted; }));
        frames.disconnect();
        EXPECT_TRUE(writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / (name + ".png")));
    }
    Gtk::Widget* operator[](const std::string& name) { return find(*card, name); }
};

// Starts a run that waits on the model, so cards have a live run to stand on.
void startWaiting(AgentHost& f) {
    f.script->hang();
    f.agent->send("Buy the shoes", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return !f.script->requests.empty(); }, 20s));
}

struct Asked {
    std::shared_ptr<std::optional<MacConfirmAnswer>> answer = std::make_shared<std::optional<MacConfirmAnswer>>();
    TaskHandle handle;
};
Asked confirm(AgentHost& f, AgentAsks::Card kind, std::string summary = "") {
    Asked asked;
    auto answer = asked.answer;
    asked.handle = spawn(f.agent->requestConfirmation({UUID::random(), "Place the order", std::move(summary), kind, std::nullopt, std::nullopt},
                                                      f.agent->displayedID()),
                         [answer](MacConfirmAnswer a) { *answer = std::move(a); });
    return asked;
}

TEST(AgentCardsView, TheConfirmationCardApprovesDeniesAndHandsTheDraftOverAsInstructions) {
    AgentHost f;
    startWaiting(f);
    Draft draft;
    Shown<MorvaneConfirmationCard> shown(f.agent, draft.binding());
    EXPECT_FALSE(shown.card->get_visible());

    // An allowOnce request with an empty draft: only a click approves it, and no return mark.
    auto asked = confirm(f, AgentAsks::Card::allowOnce);
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible(); }));
    EXPECT_EQ(textOf(shown["morvane-confirm"]), "Allow");
    EXPECT_FALSE(shows(shown["morvane-dont-ask"]));
    EXPECT_FALSE(shown["morvane-confirm-details"]->is_visible());
    f.agent->answerConfirmationFromKeyboard();
    EXPECT_FALSE(*asked.answer);
    click(shown["morvane-confirm"]);
    ASSERT_TRUE(runUntil([&] { return asked.answer->has_value() && !shown.card->get_visible(); }));
    EXPECT_EQ(**asked.answer, MacConfirmAnswer::confirm());

    // Typing turns the main button into "Send instructions"; the draft is handed over trimmed and emptied.
    asked = confirm(f, AgentAsks::Card::allowDenyOrSkip, "Pay 120 EUR to shoes.example");
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible(); }));
    EXPECT_TRUE(shows(shown["morvane-dont-ask"]));
    EXPECT_EQ(dynamic_cast<AgentCardText*>(shown["morvane-confirm-details"])->text(), "Pay 120 EUR to shoes.example");
    draft.text = "  use the cheaper pair \n";
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-confirm"]) == "Send instructions"; }));
    shown.picture("agent-card-confirmation");
    click(shown["morvane-confirm"]);
    ASSERT_TRUE(runUntil([&] { return asked.answer->has_value(); }));
    EXPECT_EQ(**asked.answer, MacConfirmAnswer::instruct("use the cheaper pair"));
    EXPECT_EQ(draft.text.peek(), "");

    // A site script: always on this site, and Don't allow denies.
    asked = confirm(f, AgentAsks::Card::siteScript);
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-confirm"]) == "Allow once"; }));
    EXPECT_TRUE(shows(shown["morvane-script-always"]));
    EXPECT_EQ(textOf(shown["morvane-deny"]), "Don't allow");
    click(shown["morvane-deny"]);
    ASSERT_TRUE(runUntil([&] { return asked.answer->has_value(); }));
    EXPECT_EQ(**asked.answer, MacConfirmAnswer::cancel());

    // Don't ask switches confirmations off, then approves.
    asked = confirm(f, AgentAsks::Card::allowDenyOrSkip);
    ASSERT_TRUE(runUntil([&] { return shows(shown["morvane-dont-ask"]) && shown.card->get_visible(); }));
    click(shown["morvane-dont-ask"]);
    ASSERT_TRUE(runUntil([&] { return asked.answer->has_value(); }));
    EXPECT_EQ(**asked.answer, MacConfirmAnswer::confirm());
    EXPECT_EQ(f.settings->confirmMode(), MacConfirmMode::skip);
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

// The details are whole in their box however long: as tall as they are up to 160 px, scrolled
// past that, and a copy of all of them gives them as they were asked, character for character.
TEST(AgentCardsView, TheConfirmationCardShowsItsDetailsWholeAndCopiesThem) {
    AgentHost f;
    startWaiting(f);
    Draft draft;
    Shown<MorvaneConfirmationCard> shown(f.agent, draft.binding());
    // Room for the card as tall as it would be: a window does not grow to what a card would like.
    shown.window.set_default_size(420, 700);
    // A message quoted for approval, in paragraphs: 1,529 characters.
    std::string message = "Send this message to Ada:\n\n";
    while (message.size() < 1529) message += "The lamp arrives on Friday between 9 and 12; the courier rings twice. ";
    message.resize(1529);
    std::string words;
    while (words.size() < 60 * 1024) words += "Ada Lovelace, 12 St James's Square, London; ";
    std::string accented = "Pay for x";
    for (int i = 0; i < 50000; ++i) accented += "\u0301";
    struct Case { const char* what; std::string details; bool scrolls; };
    for (const auto& c : std::vector<Case>{
             {"a line", "Pay 120 EUR to shoes.example", false},
             {"1,529 characters of a message", message, true},
             {"60 KB of words on one line", words, true},
             {"a letter of 50,000 marks", accented, true},
         }) {
        auto asked = confirm(f, AgentAsks::Card::allowDenyOrSkip, c.details);
        auto* details = dynamic_cast<AgentCardText*>(shown["morvane-confirm-details"]);
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(runUntil([&] { return shown.card->get_visible() && details->text() == c.details && details->complete(); })) << c.what;
        auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(details->get_parent());
        ASSERT_NE(scroller, nullptr) << c.what;
        ASSERT_TRUE(runUntil([&] {
            auto adjustment = scroller->get_vadjustment();
            return details->get_mapped() && scroller->get_height() > 0 &&
                   (adjustment->get_upper() > adjustment->get_page_size() + 1) == c.scrolls && (!c.scrolls || scroller->get_height() >= 150);
        })) << c.what << ": " << scroller->get_height();
        EXPECT_LE(scroller->get_height(), 160) << c.what;
        if (c.scrolls) EXPECT_GE(scroller->get_height(), 150) << c.what << ": the box is not as tall as it may be";
        if (std::string(c.what).starts_with("1,529")) shown.picture("agent-card-long-details");
        // All of it is in the box: selected whole and copied, it is what was asked.
        auto buffer = details->get_buffer();
        buffer->select_range(buffer->begin(), buffer->end());
        ASSERT_TRUE(gtk_widget_activate_action(GTK_WIDGET(details->gobj()), "clipboard.copy", nullptr)) << c.what;
        std::optional<std::string> copied;
        details->get_clipboard()->read_text_async([&](Glib::RefPtr<Gio::AsyncResult>& result) {
            copied = std::string(details->get_clipboard()->read_text_finish(result));
        });
        ASSERT_TRUE(runUntil([&] { return copied.has_value(); })) << c.what;
        EXPECT_EQ(*copied, c.details) << c.what;
        click(shown["morvane-deny"]);
        ASSERT_TRUE(runUntil([&] { return asked.answer->has_value(); })) << c.what;
    }
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

// What the page would send stands in a scroller of its own, however long the reading, and Allow
// stays in reach under it.
TEST(AgentCardsView, TheConfirmationCardScrollsTheReading) {
    AgentHost f;
    startWaiting(f);
    Draft draft;
    Shown<MorvaneConfirmationCard> shown(f.agent, draft.binding());
    ConfirmationRequest request{UUID::random(), "Pay", "", AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt};
    // As long as a card's reading gets: sixteen sends of twenty fields, each cut at 80 characters.
    std::string reading;
    for (int i = 0; i < 16 * 20; ++i) reading += "\"" + std::string(80, 'n') + "\" = \"" + std::string(80, 'v') + "\", ";
    request.reading = reading;
    Asked asked;
    auto answer = asked.answer;
    asked.handle = spawn(f.agent->requestConfirmation(request, f.agent->displayedID()),
                         [answer](MacConfirmAnswer a) { *answer = std::move(a); });
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible() && shown.card->get_height() > 0; }));
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(shown["morvane-confirm-reading-scroller"]);
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(runUntil([&] { return scroller->get_height() > 0; }));
    EXPECT_LE(scroller->get_height(), 200);
    EXPECT_LT(shown.card->get_height(), 600);
    click(shown["morvane-confirm"]);
    ASSERT_TRUE(runUntil([&] { return asked.answer->has_value(); }));
    EXPECT_EQ((*asked.answer)->kind, MacConfirmAnswer::Kind::confirm);
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

TEST(AgentCardsView, TheQuestionCardPagesPicksTypesAndSubmitsOneAnswerPerQuestion) {
    AgentHost f;
    startWaiting(f);
    Draft draft;
    Shown<MorvaneQuestionCard> shown(f.agent, draft.binding());
    const std::vector<MacQuestion> questions{{"Which size?", {"40", "41", "42"}, false}, {"Anything else?", {}, false}};
    auto reply = std::make_shared<std::optional<std::optional<std::string>>>();
    auto handle = spawn(f.agent->ask(questions, f.agent->displayedID()), [reply](std::optional<std::string> r) { *reply = r; });
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible(); }));
    EXPECT_EQ(textOf(shown["morvane-question-text"]), "Which size?");
    EXPECT_EQ(textOf(shown["morvane-question-submit"]), "Next");
    EXPECT_FALSE(shown["morvane-question-submit"]->get_sensitive());
    EXPECT_FALSE(shows(shown["morvane-question-back"]));

    ASSERT_EQ(all(*shown.card, "morvane-question-option").size(), 3u);
    click(all(*shown.card, "morvane-question-option")[1]);
    ASSERT_TRUE(runUntil([&] { return shown["morvane-question-submit"]->get_sensitive(); }));
    shown.picture("agent-card-question");
    draft.text = " narrow fit ";  // typed beside the pick
    click(shown["morvane-question-submit"]);
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-question-text"]) == "Anything else?"; }));
    EXPECT_EQ(textOf(shown["morvane-question-submit"]), "Submit");
    EXPECT_TRUE(shows(shown["morvane-question-answer"]));
    EXPECT_EQ(draft.text.peek(), "");

    // The answer field writes the draft; Back brings the first typed answer back.
    auto* field = dynamic_cast<Gtk::TextView*>(shown["morvane-question-answer"]);
    ASSERT_NE(field, nullptr);
    field->get_buffer()->set_text("gift wrap");
    EXPECT_EQ(draft.text.peek(), "gift wrap");
    click(shown["morvane-question-back"]);
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-question-text"]) == "Which size?"; }));
    EXPECT_EQ(draft.text.peek(), "narrow fit");
    click(shown["morvane-question-submit"]);
    ASSERT_TRUE(runUntil([&] { return std::string(field->get_buffer()->get_text()) == "gift wrap"; }));
    EXPECT_EQ(textOf(shown["morvane-question-submit"]), "Submit");
    EXPECT_EQ(draft.text.peek(), "gift wrap");
    click(shown["morvane-question-submit"]);
    ASSERT_TRUE(runUntil([&] { return reply->has_value() && !shown.card->get_visible(); }));
    EXPECT_EQ(**reply, MacAgentAnswers::formatted({{"Which size?", {"41"}, "narrow fit"}, {"Anything else?", {}, "gift wrap"}}));
    EXPECT_EQ(draft.text.peek(), "");

    // Two lists whose texts join alike are different cards: the second starts afresh.
    reply->reset();
    handle = spawn(f.agent->ask({{"ab", {"x"}, false}, {"c", {"y"}, false}}, f.agent->displayedID()),
                   [reply](std::optional<std::string> r) { *reply = r; });
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-question-text"]) == "ab"; }));
    click(find(*shown.card, "morvane-question-option"));
    ASSERT_TRUE(runUntil([&] { return shown["morvane-question-submit"]->get_sensitive(); }));
    click(shown["morvane-question-submit"]);
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-question-text"]) == "c"; }));
    handle = spawn(f.agent->ask({{"a", {"x"}, false}, {"bc", {"y"}, false}}, f.agent->displayedID()),
                   [reply](std::optional<std::string> r) { *reply = r; });
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-question-text"]) == "a"; }));
    EXPECT_FALSE(shown["morvane-question-submit"]->get_sensitive());
    click(shown["morvane-question-cancel"]);
    ASSERT_TRUE(runUntil([&] { return reply->has_value() && !shown.card->get_visible(); }));
    EXPECT_EQ(**reply, std::nullopt);
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

TEST(AgentCardsView, TheQueueTrayListsTheShownChatsMessagesAndSendsEditsRemovesAndResumes) {
    AgentHost f;
    startWaiting(f);
    std::vector<std::string> edited;
    Shown<MorvaneQueueTray> shown(f.agent, [&](const std::string& text) { edited.push_back(text); });
    EXPECT_FALSE(shown.card->get_visible());
    f.agent->send("Then the socks", std::nullopt);
    f.agent->send("And a very long message that will not fit on one line of the tray at all, not even close", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible(); }));
    EXPECT_EQ(textOf(shown["morvane-queue-title"]), "Queued messages");
    shown.picture("agent-card-queue");

    auto rowButton = [&](int row, const char* label) -> Gtk::Widget* {
        auto* rows = shown["morvane-queue-title"]->get_parent()->get_next_sibling();
        auto* r = rows->get_first_child();
        for (int i = 0; i < row && r; ++i) r = r->get_next_sibling();
        for (auto* child = r ? r->get_first_child() : nullptr; child; child = child->get_next_sibling())
            if (auto* b = dynamic_cast<Gtk::Button*>(child); b && std::string(b->get_tooltip_text()) == label) return b;
        return nullptr;
    };
    click(rowButton(0, "Edit message"));
    ASSERT_TRUE(runUntil([&] { return f.agent->queue().size() == 1; }));
    EXPECT_EQ(edited, std::vector<std::string>{"Then the socks"});

    // Stopping the chat pauses its queue; Resume starts the message.
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-queue-title"]) == "Queue paused because you interrupted"; }));
    f.script->hang();
    click(shown["morvane-queue-resume"]);
    ASSERT_TRUE(runUntil([&] { return !shown.card->get_visible() && f.agent->run(); }));

    f.agent->send("One more", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible(); }));
    click(rowButton(0, "Remove"));
    ASSERT_TRUE(runUntil([&] { return !shown.card->get_visible(); }));
    EXPECT_TRUE(f.agent->queued().empty());
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

TEST(AgentCardsView, TheRetryCardCountsDownAfterARefusedConnectionAndStopEndsTheRun) {
    std::string closed;
    {
        auto gone = LoopbackServer::start();
        ASSERT_TRUE(gone.has_value());
        closed = (*gone)->baseURL();
    }
    AgentHost f({"-MorvaneProviderBaseURL", closed}, false);
    ASSERT_TRUE(f.settings->setAPIKey("sk-ant-test", ProviderID::anthropic).has_value());
    Shown<MorvaneRetryCard> shown(f.agent);
    f.agent->send("Find a flight", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible(); }, 20s));
    EXPECT_EQ(textOf(shown["morvane-retry-title"]), "Waiting for Anthropic");
    EXPECT_EQ(textOf(shown["morvane-retry-detail"]), "The connection dropped. Try 2 of 4.");
    // The first retry waits two seconds: the card counts them down.
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-retry-subtitle"]) == "Connection problem \u00B7 retrying in 1s"; }));
    shown.picture("agent-card-retry");
    click(shown["morvane-retry-now"]);
    ASSERT_TRUE(runUntil([&] { return textOf(shown["morvane-retry-detail"]) == "The connection dropped. Try 3 of 4."; }));
    click(shown["morvane-retry-stop"]);
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
    ASSERT_TRUE(runUntil([&] { return !shown.card->get_visible(); }));
}

// While a retry waits, the status line says what the run waits for: a connection that failed
// is being made again, a provider that answered busy or with its own error is waited for.
TEST(AgentCardsView, WhileARetryWaitsTheStatusSaysWhatItWaitsFor) {
    struct Case { std::function<void(test::Script&)> failure; const char* status; };
    for (const auto& c : std::vector<Case>{
             {[](test::Script& s) { s.fail(529, R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})"); }, "Waiting to retry"},
             {[](test::Script& s) { s.fail(429, R"({"error":{"type":"rate_limit_error","message":"Slow down"}})"); }, "Waiting to retry"},
             {[](test::Script& s) { s.fail(500, R"({"error":{"type":"api_error","message":"Internal"}})"); }, "Waiting to retry"},
             {[](test::Script& s) { s.replies.push_back({std::unexpected(ClaudeError::network(ClaudeError::Transport::connectionLost))}); },
              "Reconnecting"},
         }) {
        AgentHost f;
        // Waits long enough to be seen: the first retry waits two of these.
        MacAgent::Options options;
        options.backendOverride = [model = f.script] { return model; };
        options.retryUnit = 10s;
        f.agent = MacAgent::create(f.browser, *f.settings, options);
        c.failure(*f.script);
        f.script->answer("Here it is.");
        f.agent->send("Find a flight", std::nullopt);
        ASSERT_TRUE(runUntil([&] { return f.agent->run() && f.agent->run()->retrying(); }, 20s)) << c.status;
        EXPECT_EQ(f.agent->run()->status(), c.status);
        f.agent->retryNow();
        ASSERT_TRUE(f.idle(f.agent->displayedID())) << c.status;
        EXPECT_EQ(f.last().answer, "Here it is.") << c.status;
    }
}

TEST(AgentCardsView, TheStopCardOffersItsChoicesWhileTheStopIsOpen) {
    AgentHost f;
    auto stopped = f.failed(401, R"({"error":{"message":"invalid x-api-key"}})");
    int settingsOpened = 0;
    Shown<MorvaneStopCard> shown(f.agent, stopped.id, [&] { ++settingsOpened; });
    ASSERT_TRUE(runUntil([&] { return shown.card->get_visible(); }));
    EXPECT_EQ(textOf(shown["morvane-stop-title"]), "Anthropic rejected the key");
    EXPECT_EQ(textOf(shown["morvane-stop-subtitle"]), "401 \u00B7 invalid x-api-key");
    EXPECT_EQ(textOf(shown["morvane-stop-action-0"]), "Open Settings");
    EXPECT_EQ(shown["morvane-stop-action-1"], nullptr);
    click(shown["morvane-stop-action-0"]);
    ASSERT_TRUE(runUntil([&] { return settingsOpened == 1; }));
    EXPECT_TRUE(shows(shown["morvane-stop-action-0"]));

    // A key for another provider adds its model; using it goes on and the choices go.
    ASSERT_TRUE(f.settings->setAPIKey("sk-deep", ProviderID::deepseek).has_value());
    ASSERT_TRUE(runUntil([&] { return shows(shown["morvane-stop-action-1"]); }));
    EXPECT_TRUE(textOf(shown["morvane-stop-action-1"]).starts_with("Use DeepSeek")) << textOf(shown["morvane-stop-action-1"]);
    shown.picture("agent-card-stop");
    f.script->answer("Done.");
    click(shown["morvane-stop-action-1"]);
    ASSERT_TRUE(runUntil([&] { return f.agent->session().turns.size() == 2; }));
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
    ASSERT_TRUE(runUntil([&] { return !shows(shown["morvane-stop-action-0"]); }));
    EXPECT_EQ(textOf(shown["morvane-stop-title"]), "DeepSeek rejected the key");  // the card names the provider now chosen
    EXPECT_TRUE(shown.card->get_visible());

    // A turn that gets no card shows nothing.
    Shown<MorvaneStopCard> none(f.agent, f.last().id, [] {});
    EXPECT_FALSE(none.card->get_visible());
}

// GTK may keep a card after its window is gone. Out of a window the card reads nothing of the
// draft it was given while the chat changes; put in a new window, it shows the chat as it is then.
TEST(AgentCardsView, ACardOutOfItsWindowReadsNothingOfItsDraftAndResumesInANewWindow) {
    AgentHost f;
    startWaiting(f);
    struct Case {
        std::string name;
        std::function<Gtk::Widget*(AgentCardDraft)> make;
        std::function<std::any()> ask;
        std::function<void()> dismiss;
    };
    const std::vector<MacQuestion> questions{{"Which size?", {"40", "41"}, false}};
    for (const auto& c : std::vector<Case>{
             {"question", [&](AgentCardDraft d) -> Gtk::Widget* { return Gtk::make_managed<MorvaneQuestionCard>(f.agent, std::move(d)); },
              [&] { return std::any(spawn(f.agent->ask(questions, f.agent->displayedID()), [](std::optional<std::string>) {})); },
              [&] { f.agent->answerQuestions(std::nullopt); }},
             {"confirmation", [&](AgentCardDraft d) -> Gtk::Widget* { return Gtk::make_managed<MorvaneConfirmationCard>(f.agent, std::move(d)); },
              [&] { return std::any(confirm(f, AgentAsks::Card::allowOnce).handle); },
              [&] { f.agent->answerConfirmation(MacConfirmAnswer::cancel()); }},
         }) {
        int reads = 0;
        Gtk::Widget* card = c.make({[&reads] { ++reads; return std::string(); }, [](std::string) {}, [] {}});
        g_object_ref(card->gobj());  // as GTK may
        {
            Gtk::Window first;
            first.set_child(*card);
            first.present();
            first.destroy();
        }
        ASSERT_EQ(card->get_parent(), nullptr) << c.name;
        const int readsInWindow = reads;

        // A card still in a window says when the change has been seen.
        Draft draft;
        Shown<Gtk::Box> witness;
        Gtk::Widget* seen = c.make(draft.binding());
        witness.card->append(*seen);
        auto asked = c.ask();
        ASSERT_TRUE(runUntil([&] { return seen->get_visible(); })) << c.name;
        EXPECT_EQ(reads, readsInWindow) << c.name;
        EXPECT_FALSE(card->get_visible()) << c.name;

        Gtk::Window second;
        second.set_child(*card);
        second.present();
        EXPECT_TRUE(card->get_visible()) << c.name;
        EXPECT_GT(reads, readsInWindow) << c.name;
        c.dismiss();
        ASSERT_TRUE(runUntil([&] { return !seen->get_visible() && !card->get_visible(); })) << c.name;
        second.destroy();
        g_object_unref(card->gobj());
    }
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

}  // namespace
}  // namespace morvane
