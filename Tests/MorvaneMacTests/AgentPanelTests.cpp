#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneCore/Foundation/UTF16.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneMac/UI/Settings/PadKeySheet.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/AgentPanelView.h"
#include "MorvaneMac/UI/Agent/MorvaneChatHistoryMenu.h"
#include "MorvaneMac/UI/Agent/MorvaneComposerChips.h"
#include "MorvaneMac/UI/Agent/MorvaneComposerField.h"
#include "MorvaneMac/UI/Agent/MorvaneConnectPrompt.h"
#include "MorvaneMac/UI/Agent/MorvaneModelPill.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadPopover.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/WindowManager.h"

// Xlib's macros must come after every gtkmm header.
#include <gdk/x11/gdkx.h>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;

// Keys in memory behind a lock, as a locked keyring holds them: while locked they read as locked,
// and unlocking works only when the user would agree.
class LockableKeychain : public MemoryKeychain {
public:
    bool locked = false;
    bool opens = false;
    int unlocks = 0;
    std::expected<std::optional<std::string>, PlatformError> password(std::string_view service, std::string_view account) override {
        auto found = MemoryKeychain::password(service, account);
        if (locked && found && *found) return std::unexpected(PlatformError::make(PlatformError::Code::keychain, std::string(Keychain::lockedMessage)));
        return found;
    }
    std::expected<void, PlatformError> unlock(std::string_view) override {
        ++unlocks;
        if (locked && !opens) return std::unexpected(PlatformError::make(PlatformError::Code::keychain, std::string(Keychain::lockedMessage)));
        locked = false;
        return {};
    }
};

// A model that streams a few words and then waits until the run is stopped.
struct Hanging : ModelBackend {
    int calls = 0;
    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest, StreamDeltaHandler onDelta) override {
        ++calls;
        onDelta(StreamDelta::textPiece("Working on it."));
        auto slept = co_await sleepFor(1h);
        co_return std::unexpected(ClaudeError::cancelled());
    }
};

// The real panel in a window, over a controller on a fresh data folder.
struct Panel {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<Hanging> model = std::make_shared<Hanging>();
    std::shared_ptr<MacAgent> agent;
    Gtk::Window* window = nullptr;
    AgentPanelView* panel = nullptr;

    // With a keychain, the keys live there (no model given: the chosen provider's key decides).
    explicit Panel(std::vector<SkillMention::Skill> skills = {}, bool withModel = true, std::shared_ptr<Keychain> keychain = nullptr) {
        gtk_init();
        PadAppearance::shared();  // the window's style sheet, as the program has it
        char pattern[] = "/tmp/morvane-panel-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        MacAgentSettings::Stores stores;
        stores.keychain = keychain;
        settings = std::make_unique<MacAgentSettings>(*defaults, keychain == nullptr, MacAgentSettings::Installed{}, stores);
        browser = MacBrowser::create(folder / "data");
        MacAgent::Options options;
        if (withModel) options.backendOverride = [m = model] { return m; };
        agent = MacAgent::create(browser, *settings, options);
        AgentPanelView::Options panelOptions;
        panelOptions.offeredSkills = [skills] { return skills; };
        window = new Gtk::Window();
        window->set_default_size(420, 700);
        panel = Gtk::make_managed<AgentPanelView>(agent, panelOptions);
        window->set_child(*panel);
        window->present();
        // Without a key the field rests and takes no focus. The focus within its window: whether the
        // window holds the display's own is up to the other tests' windows.
        if (!agent->needsKey()) EXPECT_TRUE(runUntil([&] { return panel->field().textView().is_focus(); }));
    }
    ~Panel() {
        window->destroy();
        delete window;
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    // Types as the user would: into the text view's buffer at the caret.
    void type(const std::string& text) { panel->field().textView().get_buffer()->insert_at_cursor(text); }
    bool settled() {
        return runUntil([&] { return panel->field().text() == panel->state().draft.peek(); });
    }
    Gtk::Button& send() { return *dynamic_cast<Gtk::Button*>(find(*window, "morvane-send")); }
    bool field_sensitive() { return panel->field().textView().is_sensitive(); }
    static Gtk::Widget* find(Gtk::Widget& root, const std::string& name) {
        if (root.get_name().raw() == name) return &root;
        for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
            if (auto* found = find(*child, name)) return found;
        return nullptr;
    }
};

TEST(AgentPanelComposerField, ReturnSendsCtrlReturnSteersShiftOrAltBreaksTheLineAndComposingPasses) {
    using A = MorvaneComposerField::ReturnAction;
    using M = Gdk::ModifierType;
    struct Case { M modifiers; bool composing, empty; A expected; };
    for (const auto& c : std::vector<Case>{
             {M{}, false, false, A::send},
             {M{}, false, true, A::send},
             {M::SHIFT_MASK, false, false, A::lineBreak},
             {M::ALT_MASK, false, true, A::lineBreak},
             {M::CONTROL_MASK, false, false, A::steer},
             {M::CONTROL_MASK, false, true, A::platform},
             {M::CONTROL_MASK | M::SHIFT_MASK, false, false, A::lineBreak},
             {M{}, true, false, A::platform},
             {M::CONTROL_MASK, true, false, A::platform},
         }) {
        EXPECT_EQ(MorvaneComposerField::returnAction(c.modifiers, c.composing, c.empty), c.expected)
            << int(c.modifiers) << c.composing << c.empty;
    }
    EXPECT_EQ(morvaneComposerKey(GDK_KEY_Tab), MorvaneComposerKey::pick);
    EXPECT_EQ(morvaneComposerKey(GDK_KEY_KP_Enter), MorvaneComposerKey::pick);
    EXPECT_EQ(morvaneComposerKey(GDK_KEY_Escape), MorvaneComposerKey::close);
    EXPECT_EQ(morvaneComposerKey(GDK_KEY_Up), MorvaneComposerKey::up);
    EXPECT_EQ(morvaneComposerKey(GDK_KEY_a), std::nullopt);
}

TEST(AgentPanelComposer, PlaceholderAndSendButtonFollowTheChatsState) {
    using P = AgentPanelView::PlaceholderFacts;
    using K = AgentPanelView::FailureKind;
    struct Case { P facts; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {{.needsKey = true, .running = true, .questions = true}, "Add a key to ask"},
             {{.needsKey = true, .keyLocked = true, .hasTurns = true}, "Unlock the keyring to ask"},
             {{.running = true, .questions = true, .confirmation = true}, "Or write your answer to this question"},
             {{.running = true, .confirmation = true}, "Or tell Morvane what to do instead"},
             {{.lastFailure = K::keyRejected, .interrupted = true, .hasTurns = true}, "Fix the key to continue"},
             {{.lastFailure = K::chatFull, .hasTurns = true}, "Summarise to continue"},
             {{.running = true, .lastFailure = K::chatFull, .hasTurns = true}, "Steer Morvane or ask a follow-up"},
             {{.lastFailure = K::other, .interrupted = true, .hasTurns = true}, "What should Morvane do instead?"},
             {{.hasTurns = true}, "Steer Morvane or ask a follow-up"},
             {{}, "Give Morvane a task or ask anything"},
         }) {
        EXPECT_EQ(AgentPanelView::placeholder(c.facts), c.expected);
    }
    using S = AgentPanelView::SendForm;
    EXPECT_EQ(AgentPanelView::sendForm(true, false), S::stop);
    EXPECT_EQ(AgentPanelView::sendForm(true, true), S::queue);
    EXPECT_EQ(AgentPanelView::sendForm(false, true), S::send);
    EXPECT_EQ(AgentPanelView::sendForm(false, false), S::disabled);
}

// Typing, sending, queueing behind the run, steering it and stopping it from the send button,
// through the real field and button of a panel over a real controller.
TEST(AgentPanelComposer, SendsQueuesSteersAndStopsTheDisplayedChat) {
    Panel p;
    const UUID chat = p.agent->displayedID();
    EXPECT_FALSE(p.send().is_sensitive());
    p.type("   \n ");
    ASSERT_TRUE(p.settled());
    ASSERT_TRUE(runUntil([&] { return p.panel->field().placeholderLabel().get_text().raw() == "Give Morvane a task or ask anything"; }));
    EXPECT_FALSE(p.send().is_sensitive());  // only white space
    p.panel->submit(false);
    EXPECT_FALSE(p.agent->isRunning(chat));

    p.panel->state().draft = std::string();
    p.type("Find the cheapest flight");
    ASSERT_TRUE(p.settled());
    ASSERT_TRUE(runUntil([&] { return p.send().is_sensitive(); }));
    p.send().activate();
    ASSERT_TRUE(runUntil([&] { return p.agent->isRunning(chat); }));
    EXPECT_EQ(p.panel->state().draft.peek(), "");
    ASSERT_TRUE(runUntil([&] { return p.panel->field().text().empty(); }));
    ASSERT_TRUE(runUntil([&] { return p.send().get_tooltip_text().raw() == "Stop"; }));
    ASSERT_TRUE(runUntil([&] { return p.panel->transcriptText().find("Working on it.") != std::string::npos; }));

    // With text while running: a queued message, not a second run.
    p.type("Also check trains");
    ASSERT_TRUE(p.settled());
    ASSERT_TRUE(runUntil([&] { return p.send().get_tooltip_text().raw() == "Queue message (Ctrl+Return steers now)"; }));
    p.send().activate();
    ASSERT_TRUE(runUntil([&] { return p.agent->queue().size() == 1; }));
    EXPECT_EQ(p.agent->queue().front().text, "Also check trains");
    ASSERT_TRUE(runUntil([&] { return p.panel->queueSlot().get_visible(); }));

    // Steering reaches the running turn.
    p.type("Only direct flights");
    ASSERT_TRUE(p.settled());
    p.panel->submit(true);
    EXPECT_EQ(p.panel->state().draft.peek(), "");
    ASSERT_TRUE(runUntil([&] {
        const auto& turns = p.agent->session().turns;
        return !turns.empty() && !turns.front().steers.empty();
    }));
    EXPECT_EQ(p.agent->session().turns.front().steers.front(), "Only direct flights");

    // The empty draft's button stops the chat.
    ASSERT_TRUE(runUntil([&] { return p.send().get_tooltip_text().raw() == "Stop"; }));
    p.send().activate();
    ASSERT_TRUE(runUntil([&] { return p.agent->session().turns.front().outcome.kind != MacChatOutcome::Kind::running; }));
}

// Attached files show as chips with their reading state, a refused one as the red line; each
// chip's button removes its file and the line's button dismisses it.
TEST(AgentPanelComposer, FileChipsFollowThePendingFilesAndTheRefusal) {
    Panel p;
    setenv("XDG_RUNTIME_DIR", p.folder.c_str(), 1);
    const auto notes = p.folder / "notes.txt", big = p.folder / "big.bin";
    { std::ofstream(notes) << "Lunch at one.\n"; }
    std::ofstream{big}.close();
    std::filesystem::resize_file(big, 104'857'601);
    p.agent->attach({notes, big});
    // The texts of the chips, in order: each chip's name and detail line.
    auto chips = [&] {
        std::vector<std::string> texts;
        std::function<void(Gtk::Widget&, bool)> walk = [&](Gtk::Widget& w, bool inChip) {
            inChip = inChip || w.get_name().raw() == "morvane-file-chip";
            if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && inChip) texts.push_back(label->get_text());
            for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) walk(*c, inChip);
        };
        walk(*p.window, false);
        return texts;
    };
    ASSERT_TRUE(runUntil([&] { return chips().size() == 2 && Panel::find(*p.window, "morvane-file-refusal"); }));
    EXPECT_EQ(chips()[0], "notes.txt");
    // The detail line shows what the read found once it is in.
    ASSERT_TRUE(runUntil([&] { return p.agent->pendingFiles().begin()->second[0].isRead(); }, 30s));
    const std::string detail = p.agent->pendingFiles().begin()->second[0].chipDetail();
    ASSERT_TRUE(runUntil([&] { return chips() == std::vector<std::string>{"notes.txt", detail}; }));
    auto* dismiss = dynamic_cast<Gtk::Button*>(Panel::find(*p.window, "morvane-file-refusal")->get_last_child());
    ASSERT_TRUE(dismiss);
    dismiss->activate();  // a mapped button clicks once its press has shown
    ASSERT_TRUE(runUntil([&] { return !p.agent->fileRefusal() && !Panel::find(*p.window, "morvane-file-refusal"); }));
    auto* remove = dynamic_cast<Gtk::Button*>(Panel::find(*p.window, "morvane-file-chip")->get_last_child());
    ASSERT_TRUE(remove);
    remove->activate();
    ASSERT_TRUE(runUntil([&] { return p.agent->pendingFiles().empty() && chips().empty(); }));

    // Files dropped on the panel are attached one by one.
    GtkDropTarget* target = nullptr;
    GListModel* controllers = gtk_widget_observe_controllers(GTK_WIDGET(p.panel->gobj()));
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
        GObject* controller = G_OBJECT(g_list_model_get_item(controllers, i));
        if (GTK_IS_DROP_TARGET(controller)) target = GTK_DROP_TARGET(controller);
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    ASSERT_TRUE(target);
    GSList* dropped = nullptr;
    for (const auto& f : {notes, p.folder / "missing.txt"}) dropped = g_slist_append(dropped, g_file_new_for_path(f.c_str()));
    GdkFileList* list = gdk_file_list_new_from_list(dropped);
    g_slist_free_full(dropped, g_object_unref);
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    g_value_take_boxed(&value, list);
    gboolean accepted = FALSE;
    g_signal_emit_by_name(target, "drop", &value, 10.0, 10.0, &accepted);
    g_value_unset(&value);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(p.agent->pendingFiles().size(), 1u);
    EXPECT_EQ(p.agent->pendingFiles().begin()->second.size(), 1u);  // the missing file could not be stored
    EXPECT_EQ(p.agent->fileRefusal(), "Couldn’t attach missing.txt.");
    unsetenv("XDG_RUNTIME_DIR");
}

// A `$` after an emoji completes where it was typed: the caret crosses from the buffer's code
// points to UTF-16 offsets and back.
TEST(AgentPanelSkillMentions, APickAfterAnEmojiCompletesInPlaceAndTheKeysDriveTheList) {
    Panel p({{"tidy-notes", "Tidy notes"}, {"weekly-report", "Weekly report"}, {"weather", "Weather"}});
    ASSERT_TRUE(runUntil([&] { return p.panel->mentions().offered.peek().size() == 3; }));
    const std::string smile = "\xF0\x9F\x98\x80";
    p.type(smile + " see $we");
    ASSERT_TRUE(p.settled());
    ASSERT_TRUE(runUntil([&] { return p.panel->caret().location.peek() == 10; }));
    auto mention = p.panel->mentions().active(p.panel->state().draft.peek(), p.panel->caret().location.peek());
    ASSERT_TRUE(mention);
    EXPECT_EQ(mention->dollar, 7u);
    ASSERT_EQ(mention->skills.size(), 2u);

    EXPECT_TRUE(p.panel->mentionKey(MorvaneComposerKey::down));
    EXPECT_TRUE(p.panel->mentionKey(MorvaneComposerKey::down));  // stays on the last row
    EXPECT_EQ(p.panel->mentions().selected.peek(), 1u);
    EXPECT_TRUE(p.panel->mentionKey(MorvaneComposerKey::pick));
    const std::string expected = smile + " see $" + mention->skills[1].name + " ";
    EXPECT_EQ(p.panel->state().draft.peek(), expected);
    EXPECT_EQ(p.panel->field().text(), expected);
    EXPECT_EQ(p.panel->caret().location.peek(), UTF16::length(expected));
    // Typing goes on after the space, and no mention is active there.
    p.type("now");
    ASSERT_TRUE(p.settled());
    EXPECT_EQ(p.panel->state().draft.peek(), expected + "now");
    EXPECT_FALSE(p.panel->mentionKey(MorvaneComposerKey::pick));

    // Escape closes the list; it stays closed while the same mention is typed on, and opens for a new `$`.
    p.type(" $t");
    ASSERT_TRUE(p.settled());
    EXPECT_TRUE(p.panel->mentionKey(MorvaneComposerKey::close));
    p.type("i");
    ASSERT_TRUE(p.settled());
    EXPECT_FALSE(p.panel->mentionKey(MorvaneComposerKey::pick));
    p.type(" $");
    ASSERT_TRUE(p.settled());
    ASSERT_TRUE(runUntil([&] { return !p.panel->mentions().dismissed.peek().has_value(); }));
    EXPECT_TRUE(p.panel->mentionKey(MorvaneComposerKey::up));
}

TEST(AgentPanelPieces, ContextRingAndModelPillFollowTheirRules) {
    using L = MorvaneContextRing::Level;
    struct Case { std::int64_t used, total; L level; std::string text; };
    for (const auto& c : std::vector<Case>{
             {42, 100, L::accent, "Context 42% full, 42 of 100 tokens"},
             {85, 100, L::orange, "Context 85% full, 85 of 100 tokens"},
             {60, 100, L::accent, "Context 60% full, 60 of 100 tokens"},
             {86, 100, L::red, "Context 86% full, 86 of 100 tokens"},
             {199, 200, L::red, "Context 99% full, 199 of 200 tokens"},
             {300, 200, L::red, "Context 100% full, 300 of 200 tokens"},
             {5, 0, L::accent, "Context 0% full, 5 of 0 tokens"},
         }) {
        EXPECT_EQ(MorvaneContextRing::level(MorvaneContextRing::fraction(c.used, c.total)), c.level) << c.used;
        EXPECT_EQ(MorvaneContextRing::text(c.used, c.total), c.text);
    }
    MorvaneModelPill::Facts facts;
    facts.modelLabel = "Claude Sonnet Claude 5";
    EXPECT_EQ(MorvaneModelPill::label(facts), "Sonnet 5");
    facts.needsKey = true;
    EXPECT_EQ(MorvaneModelPill::label(facts), "No model");
    facts.needsKey = false;
    facts.local = LocalAgentCLI::claudeCode;
    EXPECT_EQ(MorvaneModelPill::label(facts), "Claude Code");
    facts.localModel = "opus";
    EXPECT_EQ(MorvaneModelPill::label(facts), "Claude Code \u00B7 opus");
    EXPECT_EQ(MorvaneModelPill::cliModels(LocalAgentCLI::codex, "gpt-x"), (std::vector<std::string>{"", "gpt-x"}));
    EXPECT_EQ(MorvaneModelPill::cliModels(LocalAgentCLI::claudeCode, "opus"), (std::vector<std::string>{"", "opus", "sonnet", "haiku"}));
}

// Opens the model pill's menu and picks the row of that identifier.
void pickFromModelMenu(Panel& p, const std::string& row) {
    auto* pill = dynamic_cast<MorvaneModelPill*>(Panel::find(*p.window, "morvane-model"));
    ASSERT_TRUE(pill);
    ASSERT_TRUE(pill->is_sensitive());
    pill->open();
    ASSERT_TRUE(runUntil([&] { return pill->presenter().isShown() && Panel::find(pill->presenter().popover(), row); }));
    auto* button = dynamic_cast<Gtk::Button*>(Panel::find(pill->presenter().popover(), row));
    ASSERT_TRUE(button);
    button->activate();
}

// Picking a provider that has no key asks for its key and leaves the agent on its model until
// one is saved; with no key at all, the pill's menu still opens.
TEST(AgentPanelModelPill, AProviderWithoutAKeyAsksForItAndTheModelStaysUntilOneIsSaved) {
    Panel p({}, false);
    ASSERT_TRUE(p.settings->setAPIKey("sk-deepseek-key-1234", ProviderID::deepseek).has_value());
    p.settings->setProvider(ProviderID::deepseek);
    auto* pill = dynamic_cast<MorvaneModelPill*>(Panel::find(*p.window, "morvane-model"));
    ASSERT_TRUE(pill);
    ASSERT_FALSE(p.agent->needsKey());

    // A keyless provider: its key sheet, the model unchanged; Cancel changes nothing.
    ASSERT_NO_FATAL_FAILURE(pickFromModelMenu(p, "morvane-runs-on-mimo"));
    ASSERT_TRUE(runUntil([&] { return pill->keySheet() != nullptr; }));
    EXPECT_EQ(pill->keySheet()->target().provider, ProviderID::mimo);
    EXPECT_EQ(p.settings->provider(), ProviderID::deepseek);
    EXPECT_FALSE(p.agent->needsKey());
    EXPECT_TRUE(p.field_sensitive());
    auto* cancel = dynamic_cast<Gtk::Button*>(Panel::find(*pill->keySheet(), "pad-key-cancel"));
    ASSERT_TRUE(cancel);
    cancel->activate();
    ASSERT_TRUE(runUntil([&] { return pill->keySheet() == nullptr; }));
    EXPECT_EQ(p.settings->provider(), ProviderID::deepseek);

    // Its key saved, the agent runs on it.
    ASSERT_NO_FATAL_FAILURE(pickFromModelMenu(p, "morvane-runs-on-anthropic"));
    ASSERT_TRUE(runUntil([&] { return pill->keySheet() != nullptr; }));
    EXPECT_EQ(p.settings->provider(), ProviderID::deepseek);
    pill->keySheet()->setDraft("sk-ant-the-new-key-5678");
    pill->keySheet()->save();
    ASSERT_TRUE(runUntil([&] { return pill->keySheet() == nullptr && p.settings->provider() == ProviderID::anthropic; }));
    EXPECT_EQ(p.settings->apiKey(ProviderID::anthropic), "sk-ant-the-new-key-5678");
    EXPECT_FALSE(p.agent->needsKey());

    // A provider with a key is switched to at once.
    ASSERT_NO_FATAL_FAILURE(pickFromModelMenu(p, "morvane-runs-on-deepseek"));
    ASSERT_TRUE(runUntil([&] { return p.settings->provider() == ProviderID::deepseek; }));
    EXPECT_EQ(pill->keySheet(), nullptr);

    // No key for the chosen provider: the composer rests, the pill and its menu do not.
    ASSERT_TRUE(p.settings->setAPIKey(std::nullopt, ProviderID::deepseek).has_value());
    ASSERT_TRUE(p.agent->needsKey());
    ASSERT_TRUE(runUntil([&] { return !p.field_sensitive(); }));
    EXPECT_FALSE(p.send().is_sensitive());
    ASSERT_NO_FATAL_FAILURE(pickFromModelMenu(p, "morvane-runs-on-anthropic"));
    ASSERT_TRUE(runUntil([&] { return p.settings->provider() == ProviderID::anthropic && !p.agent->needsKey(); }));
    ASSERT_TRUE(runUntil([&] { return p.field_sensitive(); }));
}

// A key kept in a locked keyring is not shown as missing: the panel says the keyring is locked
// and unlocks it on request; a message sent meanwhile asks the keyring, then says why it waits.
TEST(AgentPanelKeyring, ALockedKeyIsShownLockedAndTheKeyringIsUnlockedFromThePanel) {
    auto keychain = std::make_shared<LockableKeychain>();
    Panel p({}, false, keychain);
    keychain->locked = true;
    ASSERT_TRUE(p.settings->setAPIKey("sk-ant-the-kept-key-1234", ProviderID::anthropic).has_value());
    ASSERT_TRUE(p.agent->needsKey());
    ASSERT_TRUE(p.settings->keyLocked(ProviderID::anthropic));

    auto* prompt = dynamic_cast<MorvaneConnectPrompt*>(Panel::find(*p.window, "morvane-connect-prompt"));
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(runUntil([&] { return prompt->get_visible() && prompt->locked(); }));
    auto text = [&](const std::string& name) { return std::string(dynamic_cast<Gtk::Label*>(Panel::find(*prompt, name))->get_text()); };
    EXPECT_EQ(text("morvane-no-key-title"), "The keyring is locked");
    EXPECT_EQ(text("morvane-no-key-message"), MacAgentNoKey::lockedMessage("Claude"));
    EXPECT_EQ(p.panel->placeholder(p.panel->placeholderFacts()), "Unlock the keyring to ask");
    auto* pill = dynamic_cast<MorvaneModelPill*>(Panel::find(*p.window, "morvane-model"));
    EXPECT_EQ(std::string(dynamic_cast<Gtk::Label*>(pill->get_child()->get_first_child())->get_text()), "Keyring locked");

    // Sent while locked: the keyring is asked, says no, and the turn says why nothing ran.
    p.agent->send("Book a table", std::nullopt);
    EXPECT_EQ(keychain->unlocks, 1);
    ASSERT_FALSE(p.agent->session().turns.empty());
    EXPECT_EQ(p.agent->session().turns.back().outcome, MacChatOutcome::failed(std::string(MacAgentNoKey::lockedReason)));

    auto* unlock = dynamic_cast<Gtk::Button*>(Panel::find(*prompt, "morvane-unlock-keys"));
    ASSERT_TRUE(unlock);
    ASSERT_TRUE(unlock->activate());  // a button clicks once its press has shown
    ASSERT_TRUE(runUntil([&] { return keychain->unlocks == 2; }));
    EXPECT_EQ(prompt->failure(), MacAgentNoKey::stayedLocked);
    EXPECT_TRUE(prompt->get_visible());
    keychain->opens = true;
    unlock->activate();
    ASSERT_TRUE(runUntil([&] { return !prompt->get_visible(); }));
    EXPECT_EQ(p.settings->apiKey(ProviderID::anthropic), "sk-ant-the-kept-key-1234");
    EXPECT_FALSE(p.agent->needsKey());
    EXPECT_NE(p.panel->placeholder(p.panel->placeholderFacts()), "Unlock the keyring to ask");
}

TEST(PadPopoverPresenter, PlacesTheCardUnderItsAnchorInsideTheWindow) {
    using namespace MacPopover;
    struct Case { Rect anchor; Size card; Placement placement; Rect expected; };
    const Size window{800, 600};
    for (const auto& c : std::vector<Case>{
             {{500, 100, 40, 20}, {200, 100}, siteInfo, {-8, 34, 200, 100}},
             {{760, 100, 30, 20}, {200, 100}, BelowTrailing{}, {-170, 26, 200, 100}},
             {{780, 100, 20, 20}, {200, 100}, Under{0, 4}, {-180, 24, 200, 100}},  // pushed left to the window's edge
             {{100, 560, 20, 20}, {200, 100}, Under{0, 4}, {0, -60, 200, 100}},    // lifted to the bottom edge
         }) {
        EXPECT_EQ(PadPopoverPresenter::cardInAnchor(c.anchor, c.card, c.placement, window), c.expected) << c.anchor.x;
    }
}

// The presenter shows on a later turn, and every way of closing it goes through the owner.
TEST(PadPopoverPresenter, ShowsWhenAskedAndTellsTheOwnerWhenItCloses) {
    gtk_init();
    auto* window = new Gtk::Window();
    auto* anchor = Gtk::make_managed<Gtk::Button>("Anchor");
    window->set_child(*anchor);
    window->present();
    ASSERT_TRUE(runUntil([&] { return anchor->get_mapped(); }));
    bool presented = false;
    int built = 0;
    PadPopoverPresenter presenter(*anchor, MacPopover::Under{0, 4}, [&] {
        ++built;
        return Gtk::make_managed<Gtk::Label>("Card");
    }, [&] { presented = false; });
    presented = true;
    presenter.update(true);
    EXPECT_FALSE(presenter.isShown());  // not inside the update
    ASSERT_TRUE(runUntil([&] { return presenter.isShown() && presenter.popover().get_mapped(); }));
    presenter.update(true);
    EXPECT_EQ(built, 2);  // fresh content while shown
    presenter.popover().popdown();  // as Escape or a click outside does
    ASSERT_TRUE(runUntil([&] { return !presented; }));
    presenter.update(false);
    EXPECT_FALSE(presenter.isShown());
    // Taken down by the owner: no call back.
    presented = true;
    presenter.update(true);
    ASSERT_TRUE(runUntil([&] { return presenter.isShown(); }));
    presenter.update(false);
    EXPECT_TRUE(presented);
    window->destroy();
    delete window;
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// The texts a widget tree shows under that name, in order.
std::vector<std::string> texts(Gtk::Widget& root, const std::string& name) {
    std::vector<std::string> out;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && w.get_name().raw() == name) out.push_back(label->get_text());
        for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(root);
    return out;
}

Gtk::Window* renameDialog() {
    for (auto* window : Gtk::Window::list_toplevels())
        if (window->get_title() == "Rename chat" && window->get_visible()) return window;
    return nullptr;
}

}  // namespace

// The history lists the chats by date with what each is doing, marks the shown one, filters as
// the search text changes and says why it is empty; its row menu renames through the dialog.
TEST(AgentPanelHistory, ListsSearchesAndRenamesThroughTheDialog) {
    Panel p;
    const UUID chat = p.agent->displayedID();
    p.type("Plan a trip to Lyon");
    ASSERT_TRUE(p.settled());
    p.panel->submit(false);
    ASSERT_TRUE(runUntil([&] { return p.agent->isRunning(chat); }));

    p.panel->state().historyOpen = true;
    MorvaneChatHistoryMenu* menu = nullptr;
    ASSERT_TRUE(runUntil([&] { return (menu = dynamic_cast<MorvaneChatHistoryMenu*>(Panel::find(*p.panel, "morvane-history"))) && menu->get_mapped(); }));
    auto contents = menu->contents();
    ASSERT_EQ(contents.groups.size(), 1u);
    EXPECT_EQ(contents.groups[0].title, "Today");
    ASSERT_EQ(contents.groups[0].rows.size(), 1u);
    const auto row = contents.groups[0].rows[0];
    EXPECT_EQ(row.id, chat);
    EXPECT_TRUE(row.running);
    EXPECT_TRUE(row.current);
    EXPECT_TRUE(row.subtitle.starts_with("Working")) << row.subtitle;
    EXPECT_EQ(texts(*menu, "morvane-history-group"), std::vector<std::string>{"TODAY"});
    EXPECT_EQ(texts(*menu, "morvane-history-row-title"), std::vector<std::string>{row.title});
    EXPECT_NE(Panel::find(*menu, "morvane-history-row-check"), nullptr);

    menu->search().set_text("LYON  plan");
    ASSERT_TRUE(runUntil([&] { return texts(*menu, "morvane-history-row-title").size() == 1; }));
    menu->search().set_text("paris");
    ASSERT_TRUE(runUntil([&] { return texts(*menu, "morvane-history-empty") == std::vector<std::string>{"No chats match"}; }));
    EXPECT_TRUE(texts(*menu, "morvane-history-row-title").empty());

    // Rename: the popover closes first, the dialog opens with the title in its field.
    menu->choose(ChatHistoryRowMenu::Item::rename, chat);
    ASSERT_TRUE(runUntil([&] { return !p.panel->state().historyOpen.peek(); }));
    ASSERT_TRUE(runUntil([&] { return renameDialog() != nullptr; }));
    EXPECT_EQ(p.panel->state().renaming.peek(), chat);
    auto* field = dynamic_cast<Gtk::Entry*>(Panel::find(*renameDialog(), "morvane-rename-field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->get_text().raw(), row.title);
    EXPECT_TRUE(runUntil([&] {
        auto* focus = renameDialog()->get_focus();
        return focus && focus->is_ancestor(*field);
    }));
    field->set_text("  Lyon\nweekend ");
    dynamic_cast<Gtk::Dialog*>(renameDialog())->response(Gtk::ResponseType::OK);
    ASSERT_TRUE(runUntil([&] { return renameDialog() == nullptr; }));
    EXPECT_EQ(p.panel->state().renaming.peek(), std::nullopt);
    EXPECT_EQ(p.agent->history().front().title, "Lyon weekend");

    // A name of only spaces changes nothing and still closes the dialog; so does Cancel.
    for (auto response : {Gtk::ResponseType::OK, Gtk::ResponseType::CANCEL}) {
        p.panel->state().newName = "ignored";
        p.panel->state().renaming = chat;
        ASSERT_TRUE(runUntil([&] { return renameDialog() != nullptr; }));
        dynamic_cast<Gtk::Entry*>(Panel::find(*renameDialog(), "morvane-rename-field"))->set_text(response == Gtk::ResponseType::OK ? "   " : "Other");
        dynamic_cast<Gtk::Dialog*>(renameDialog())->response(response);
        ASSERT_TRUE(runUntil([&] { return renameDialog() == nullptr; }));
        EXPECT_EQ(p.agent->history().front().title, "Lyon weekend");
        EXPECT_EQ(p.panel->state().renaming.peek(), std::nullopt);
    }
    p.agent->stop(chat);
    ASSERT_TRUE(runUntil([&] { return !p.agent->isRunning(chat); }));
}

// The keys the question card shows work while it is up, wherever the keyboard is around it: in
// the composer, or on an option clicked before. A number picks its option while nothing is typed
// (the digit does not go into the answer) and Return is Next.
TEST(AgentPanelQuestionKeys, NumbersPickAndReturnGoesOnFromTheComposerOrAnOption) {
    for (const bool onAnOption : {false, true}) {
        SCOPED_TRACE(onAnOption ? "on an option" : "in the composer");
        Panel p;
        p.agent->send("Buy the shoes", std::nullopt);
        ASSERT_TRUE(runUntil([&] { return p.model->calls > 0; }));
        const std::vector<MacQuestion> questions{{"Which size?", {"40", "41", "42"}, false}};
        auto reply = std::make_shared<std::optional<std::optional<std::string>>>();
        auto handle = spawn(p.agent->ask(questions, p.agent->displayedID()), [reply](std::optional<std::string> r) { *reply = r; });
        auto options = [&] {
            std::vector<Gtk::Widget*> found;
            std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
                if (w.get_name().raw() == "morvane-question-option" && w.get_mapped()) found.push_back(&w);
                for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) walk(*c);
            };
            walk(*p.window);
            return found;
        };
        ASSERT_TRUE(runUntil([&] { return options().size() == 3; }));
        if (onAnOption) ASSERT_TRUE(options()[0]->grab_focus());
        else ASSERT_TRUE(runUntil([&] { return p.panel->field().textView().is_focus(); }));

        const unsigned long xid = gdk_x11_surface_get_xid(p.window->get_surface()->gobj());
        auto press = [&](const char* key, const std::function<bool()>& done) {
            // A key that went to another test's window never reached this one: pressed again.
            for (int attempt = 0; attempt < 20; ++attempt) {
                auto sent = test::sendKeysToWindow(xid, {"key", "--clearmodifiers", key});
                if (sent == test::KeysSent::failed) return false;
                if (sent == test::KeysSent::whole) return runUntil(done);
            }
            return false;
        };
        ASSERT_TRUE(press("2", [&] { auto o = options(); return o.size() == 3 && o[1]->has_css_class("picked"); }));
        EXPECT_EQ(p.panel->state().draft.peek(), "");
        EXPECT_EQ(p.panel->field().text(), "");
        ASSERT_TRUE(press("Return", [&] { return reply->has_value(); }));
        EXPECT_EQ(**reply, MacAgentAnswers::formatted({{"Which size?", {"41"}, ""}}));
        p.agent->stop();
        ASSERT_TRUE(runUntil([&] { return !p.agent->isRunning(p.agent->displayedID()); }));
    }
}

}  // namespace morvane
