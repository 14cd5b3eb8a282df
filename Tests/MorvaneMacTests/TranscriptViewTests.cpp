#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepsSummary.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneChatTranscript.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneShotViewer.h"
#include "MorvaneMac/UI/Artifact/MacFileActions.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/FileDialogs.h"

// Xlib's macros must come after every gtkmm header.
#include <gdk/x11/gdkx.h>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;
using Turn = MacAgent::Turn;
using Step = MacAgent::Step;

std::string lines(const std::string& line, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "\n" : "") + line + " " + std::to_string(i);
    return out;
}

// A model that streams its pieces and then waits until the run is stopped.
struct Hanging : ModelBackend {
    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest, StreamDeltaHandler onDelta) override {
        onDelta(StreamDelta::textPiece("Working on it"));
        auto slept = co_await sleepFor(1h);
        co_return std::unexpected(ClaudeError::cancelled());
    }
};

// A real controller on a fresh data folder, and the transcript in a window of its own.
struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;
    Gtk::Window* window = nullptr;
    Gtk::Overlay* layers = nullptr;
    MorvaneChatTranscript* transcript = nullptr;
    std::vector<Turn> edited;

    explicit Fixture(int height = 640) {
        gtk_init();
        Gtk::init_gtkmm_internals();
        MacToolExecutor::installPageAgent();
        char pattern[] = "/tmp/morvane-transcript-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        MacAgent::Options options;
        auto model = std::make_shared<Hanging>();
        options.backendOverride = [model] { return model; };
        agent = MacAgent::create(browser, *settings, options);
        window = new Gtk::Window();
        window->set_default_size(420, height);
        layers = Gtk::make_managed<Gtk::Overlay>();
        transcript = Gtk::make_managed<MorvaneChatTranscript>(agent, [this](const Turn& t) { edited.push_back(t); }, [] {});
        layers->set_child(*transcript);
        window->set_child(*layers);
        window->present();
        EXPECT_TRUE(runUntil([&] { return transcript->get_mapped() && transcript->get_height() > 0; }));
    }
    ~Fixture() {
        if (agent->run()) agent->stop();
        runUntil([&] { return !agent->run(); });
        window->destroy();
        delete window;
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    UUID chat() const { return agent->displayedID(); }
    void add(Turn turn) {
        agent->update(chat(), [&](MacAgent::Session& s) { s.turns.push_back(std::move(turn)); });
    }
    static Turn finished(std::string message, std::string answer) {
        Turn t = Turn::started(std::move(message), std::nullopt, std::nullopt, std::chrono::system_clock::now() - 10s);
        t.answer = std::move(answer);
        t.endedAt = t.startedAt + 4s;
        t.outcome = MacChatOutcome::done();
        return t;
    }
    // Laid out: the turn has its height and the list is taller than its view.
    bool settled(UUID turn) {
        auto adjustment = transcript->scroller().get_vadjustment();
        auto* v = transcript->turnView(turn);
        return v && v->get_height() > 0 && adjustment->get_upper() > adjustment->get_page_size();
    }
    // Waits for the transcript's next painted frames.
    void frames(int n) {
        int painted = 0;
        auto* clock = gtk_widget_get_frame_clock(GTK_WIDGET(transcript->gobj()));
        const gulong id = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &painted);
        EXPECT_TRUE(runUntil([&] {
            transcript->queue_draw();
            return painted >= n;
        }));
        g_signal_handler_disconnect(clock, id);
    }
    // Where a view's top stands in the transcript's visible area.
    double top(Gtk::Widget& view) {
        graphene_rect_t bounds;
        if (!gtk_widget_compute_bounds(view.gobj(), GTK_WIDGET(transcript->scroller().gobj()), &bounds)) return -1e9;
        return bounds.origin.y;
    }
    MorvaneTurnView* view(UUID turn) {
        MorvaneTurnView* found = nullptr;
        runUntil([&] { return (found = transcript->turnView(turn)) != nullptr; });
        return found;
    }
    // What this program put on the clipboard, read at once: other programs on the display
    // may take the clipboard as soon as the main loop runs.
    static std::string clipboardText(Gtk::Widget& widget) {
        GdkContentProvider* provider = gdk_clipboard_get_content(widget.get_clipboard()->gobj());
        if (!provider) return {};
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_TYPE_STRING);
        std::string text;
        if (gdk_content_provider_get_value(provider, &value, nullptr) && g_value_get_string(&value)) text = g_value_get_string(&value);
        g_value_unset(&value);
        return text;
    }
};

Step tool(std::string title, MacChatStepPhase phase, Date at) {
    Step s;
    s.kind = MacChatStepKind::tool;
    s.name = "click";
    s.title = std::move(title);
    s.icon = "cursorarrow.click";
    s.phase = phase;
    s.startedAt = at;
    return s;
}

TEST(TranscriptViews, AChatShowsItsTurnsFoldedAndHowTheyEnded) {
    Fixture f;
    EXPECT_TRUE(runUntil([&] { return f.transcript->showsEmptyState(); }));

    Turn earlier = Fixture::finished(lines("Please look at this", 11), lines("An answer line", 31));
    earlier.timeline.push_back(tool("Clicked Buy", MacChatStepPhase::done, earlier.startedAt));
    earlier.timeline.push_back(tool("Clicked Pay", MacChatStepPhase::failed, earlier.startedAt + 2s));
    earlier.timeline.back().detail = "The button was gone.";
    earlier.steers = {"also check the price"};
    f.add(earlier);
    Turn last = Fixture::finished("And now?", "");
    last.outcome = MacChatOutcome::failed("Something broke on the way.");
    f.add(last);

    auto* first = f.view(earlier.id);
    ASSERT_TRUE(first);
    EXPECT_FALSE(f.transcript->showsEmptyState());
    // The long message shows its first six lines and a way to see the rest.
    EXPECT_EQ(first->messageControl(), "Show more");
    EXPECT_EQ(first->messageShown(), lines("Please look at this", 6));
    // An earlier answer over 30 lines folds.
    EXPECT_TRUE(first->answerFolded());
    EXPECT_EQ(first->answerControl(), "Show more");
    EXPECT_TRUE(first->copyShown());
    EXPECT_TRUE(first->editShown());
    // A finished turn's steps start closed, with the time it worked and a summary.
    EXPECT_FALSE(first->stepsOpen());
    EXPECT_EQ(first->workedFor(), "Worked for 4s");
    EXPECT_FALSE(first->summary().empty());

    first->toggleSteps();
    EXPECT_TRUE(runUntil([&] { return first->stepsOpen(); }));
    auto rows = first->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->labelText(), "Clicked Buy");
    EXPECT_EQ(rows[0]->trailingText(), "2s");
    EXPECT_EQ(rows[1]->trailingText(), "2s");
    EXPECT_TRUE(first->summary().empty());

    // The fold state lives in the controller: unfolding survives a redraw.
    f.agent->folds().toggle(MobileLongText::Folds::Part::answer(earlier.id), f.chat());
    EXPECT_TRUE(runUntil([&] { return !first->answerFolded(); }));
    EXPECT_EQ(first->answerControl(), "Show less");

    auto* second = f.view(last.id);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->outcomeText(), "Something broke on the way.");
    EXPECT_TRUE(second->tryAgainShown());
    EXPECT_FALSE(second->answerControl());
    EXPECT_FALSE(second->copyShown());

    // A picture of the chat as it shows, kept with the test's artifacts.
    std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
    EXPECT_TRUE(runUntil([&] { return writeWidgetSnapshot(*f.window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "transcript-turns.png"); }));

    first->copyAnswer();
    EXPECT_EQ(Fixture::clipboardText(*first), lines("An answer line", 31));
    EXPECT_TRUE(first->answerCopied());
}

// The shown widgets under a root that carry the name.
std::vector<Gtk::Widget*> named(Gtk::Widget& root, const std::string& name) {
    std::vector<Gtk::Widget*> found;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        if (!w.get_visible()) return;
        if (std::string(w.get_name()) == name) found.push_back(&w);
        for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(root);
    return found;
}

// Under each answer the files its turn made; a turn that failed for a known reason carries
// its stop card, earlier turns too, whose choices are offered only on the open last stop.
TEST(TranscriptViews, TurnsShowTheirMadeFilesAndStopCards) {
    Fixture f;
    Turn made = Fixture::finished("Write the plan", "Here is the plan.");
    Turn refusedEarlier = Fixture::finished("Try again", "");
    refusedEarlier.outcome = MacChatOutcome::failed("API error 401: {\"message\":\"invalid x-api-key\"}");
    Turn refusedLast = refusedEarlier;
    refusedLast.id = UUID::random();
    f.add(made);
    f.add(refusedEarlier);
    f.add(refusedLast);
    ASSERT_TRUE(test::runTask(f.agent->madeFiles().write(f.chat(), "plan.md", "# Plan\n", std::nullopt, made.id, {}, false,
                                                         std::chrono::system_clock::now())));

    auto* withFile = f.view(made.id);
    ASSERT_TRUE(withFile);
    EXPECT_TRUE(runUntil([&] { return named(*withFile, "morvane-made-file").size() == 1; }));
    EXPECT_FALSE(withFile->stopCard());

    // A view that waits in the pool stops following the store, and shows what changed meanwhile
    // when it takes the same turn again.
    auto spare = std::make_unique<MorvaneTurnView>(f.agent, nullptr, nullptr);
    spare->bind(made.id);
    ASSERT_TRUE(runUntil([&] { return named(*spare, "morvane-made-file").size() == 1; }));
    spare->unbind();
    ASSERT_TRUE(test::runTask(f.agent->madeFiles().write(f.chat(), "notes.md", "# Notes\n", std::nullopt, made.id, {}, false,
                                                         std::chrono::system_clock::now())));
    EXPECT_TRUE(runUntil([&] { return named(*withFile, "morvane-made-file").size() == 2; }));
    EXPECT_EQ(named(*spare, "morvane-made-file").size(), 1u);
    spare->bind(made.id);
    EXPECT_TRUE(runUntil([&] { return named(*spare, "morvane-made-file").size() == 2; }));

    for (const auto& [turn, live] : {std::pair{refusedEarlier.id, false}, std::pair{refusedLast.id, true}}) {
        auto* view = f.view(turn);
        ASSERT_TRUE(view);
        EXPECT_TRUE(named(*view, "morvane-made-file").empty());
        ASSERT_TRUE(runUntil([&] { return view->stopCard() && !named(*view, "morvane-stop-title").empty(); }));
        EXPECT_EQ(named(*view, "morvane-stop-title").size(), 1u);
        EXPECT_EQ(view->outcomeText(), "");  // the card, not the failure box
        EXPECT_EQ(named(*view, "morvane-stop-action-0").size(), live ? 1u : 0u) << live;
    }
}

TEST(TranscriptViews, MarkdownRendersBlocksTablesAndCodeThatStreams) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    loadTranscriptStyle();
    Gtk::Window window;
    window.set_default_size(460, 640);
    MorvaneMarkdownView view;
    window.set_child(view);
    window.present();
    view.set("# Title\n\n3. one\n4. **two**\n\n| Check | Result |\n|---|---|\n| Price | \u2705 fine |\n| Stock | \u274C |\n\n> quoted\n\n---",
             false);
    EXPECT_EQ(view.blockCount(), 5u);

    std::vector<std::string> names;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        names.push_back(w.get_name() + (w.has_css_class("highlighted") ? "!" : ""));
        for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) walk(*c);
    };
    walk(view);
    auto count = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
    EXPECT_EQ(count("morvane-chip-ok"), 1);
    EXPECT_EQ(count("morvane-chip-bad"), 1);
    EXPECT_EQ(count("morvane-results-row!"), 1);  // the failing row is lifted out
    EXPECT_EQ(count("morvane-results-row"), 1);
    std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
    EXPECT_TRUE(runUntil([&] { return view.get_height() > 0 && writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "transcript-markdown.png"); }));

    // A code block streams into a window on its newest lines, then shows whole with its copy button.
    const std::string code = lines("let x =", 13);
    view.set("Intro\n```swift\n" + code, true);
    auto* block = dynamic_cast<MorvaneCodeBlock*>(view.get_last_child());
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->writing());
    EXPECT_EQ(block->shownCode(), lines("let x =", 13).substr(lines("let x =", 1).size() + 1));  // the newest twelve lines
    auto* firstBlock = view.get_first_child();
    view.set("Intro\n```swift\n" + code + "\n```\nDone.", false);
    EXPECT_EQ(view.get_first_child(), firstBlock);  // earlier blocks keep their views
    EXPECT_FALSE(block->writing());
    EXPECT_EQ(block->shownCode(), code);
    block->copy();
    EXPECT_TRUE(block->copied());
    EXPECT_EQ(Fixture::clipboardText(*block), code);
    EXPECT_TRUE(runUntil([&] { return !block->copied(); }));
}

// A step Morvane held for the user's approval shows as held, in the run line and in its row,
// neither as done nor as failed.
TEST(TranscriptViews, AStepHeldForApprovalIsMarkedAsHeld) {
    Fixture f;
    Turn turn = Fixture::finished("Order the box", "It waits for your approval.");
    turn.timeline.push_back(tool("Clicked Next", MacChatStepPhase::done, turn.startedAt));
    Step held = tool("Clicked Place order", MacChatStepPhase::failed, turn.startedAt + 1s);
    held.detail = std::string(AgentAsks::heldLead) + "nothing was sent.";
    turn.timeline.push_back(held);
    Step failed = tool("Clicked Pay", MacChatStepPhase::failed, turn.startedAt + 2s);
    failed.detail = "The button was gone.";
    turn.timeline.push_back(failed);
    f.add(turn);

    auto* view = f.view(turn.id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->summary(), "1 step not sent without your OK, 1 step failed, 1 other step");
    view->toggleSteps();
    ASSERT_TRUE(runUntil([&] { return view->stepsOpen() && view->rows().size() == 3; }));
    const auto marks = named(*view, "morvane-step-held");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0]->is_ancestor(*view->rows()[1]));
    EXPECT_TRUE(marks[0]->has_css_class("held"));
    EXPECT_FALSE(marks[0]->has_css_class("failed"));
    EXPECT_EQ(std::string(marks[0]->get_tooltip_text()), BrowserTools::heldForUser);
}

// A finished turn's folded steps still show what the user answered on its cards.
TEST(TranscriptViews, AnsweredCardsStayInViewWhileTheStepsAreFolded) {
    Fixture f;
    Turn turn = Fixture::finished("Book a table", "Booked the terrace; no deposit paid.");
    turn.timeline.push_back(tool("Clicked Book", MacChatStepPhase::done, turn.startedAt));
    Step denied = tool("Action not confirmed", MacChatStepPhase::failed, turn.startedAt + 1s);
    denied.name = "request_action_confirmation";
    denied.detail = std::string(AgentAsks::declined);
    turn.timeline.push_back(denied);
    Step asked = tool("Asked you a question", MacChatStepPhase::done, turn.startedAt + 2s);
    asked.name = "ask_user";
    turn.timeline.push_back(asked);
    f.add(turn);

    auto* view = f.view(turn.id);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->stepsOpen());
    ASSERT_TRUE(runUntil([&] { return view->decisionRows().size() == 2; }));
    EXPECT_EQ(view->decisionRows()[0]->labelText(), "Action not confirmed");
    // What the model was told stays in the chat; the row says what the user did.
    EXPECT_EQ(view->decisionRows()[0]->detailText(), "You declined it.");
    EXPECT_EQ(view->decisionRows()[1]->labelText(), "Asked you a question");
    EXPECT_TRUE(view->decisionRows()[0]->get_mapped());
    // Open, the list shows every step once.
    view->toggleSteps();
    ASSERT_TRUE(runUntil([&] { return view->stepsOpen(); }));
    EXPECT_TRUE(view->decisionRows().empty());
    EXPECT_EQ(view->rows().size(), 3u);
}

// Rows of different words and a row short of cells: every cell starts where its column's
// heading starts, and a lifted row's card spans the table.
TEST(TranscriptViews, ResultTableCellsLineUpUnderTheirHeadings) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    loadTranscriptStyle();
    Gtk::Window window;
    window.set_default_size(460, 400);
    MorvaneMarkdownView view;
    window.set_child(view);
    window.present();
    view.set("| Item | Count | Result |\n|---|---|---|\n| Apple | 3 | \u2705 |\n| A much longer item name | 12345 | \u274C failed |\n"
             "| Pear | 7 | passed |\n| Note | two cells |",
             false);
    auto* table = dynamic_cast<MorvaneResultTable*>(view.get_first_child());
    ASSERT_TRUE(table);
    ASSERT_TRUE(runUntil([&] { return table->get_width() > 0; }));

    std::map<int, std::vector<double>> lefts;  // column → left edge of each of its cells
    double cardWidth = 0;
    for (auto* c = table->get_first_child(); c; c = c->get_next_sibling()) {
        int column = 0, row = 0, width = 0, height = 0;
        table->query_child(*c, column, row, width, height);
        graphene_rect_t bounds;
        ASSERT_TRUE(gtk_widget_compute_bounds(c->gobj(), GTK_WIDGET(table->gobj()), &bounds));
        if (width > 1) {
            if (c->has_css_class("highlighted")) cardWidth = bounds.size.width;
            continue;
        }
        lefts[column].push_back(bounds.origin.x);
    }
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_EQ(lefts[0].size(), 5u);
    EXPECT_EQ(lefts[1].size(), 5u);
    EXPECT_EQ(lefts[2].size(), 4u);  // the short row has no third cell
    for (const auto& [column, xs] : lefts)
        for (double x : xs) EXPECT_DOUBLE_EQ(x, xs.front()) << "column " << column;
    EXPECT_LT(lefts[0].front(), lefts[1].front());
    EXPECT_LT(lefts[1].front(), lefts[2].front());
    EXPECT_GT(cardWidth, table->get_width() - 12);  // all but the table's padding
    std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
    EXPECT_TRUE(writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "transcript-result-table.png"));
}

TEST(TranscriptViews, ALongTextIsLaidOutInPiecesAndAGrowingOneRedoesItsLastPiece) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    auto texts = [](Gtk::Widget& box) {
        std::vector<std::string> out;
        for (auto* c = box.get_first_child(); c; c = c->get_next_sibling()) out.push_back(gtk_label_get_text(GTK_LABEL(c->gobj())));
        return out;
    };
    auto joined = [](const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "\n" : "") + parts[i];
        return out;
    };
    const int n = MorvaneChunkedLabel::chunkLines;
    struct Case {
        std::string text;
        std::size_t labels;
    };
    for (const auto& c : {Case{"", 1}, Case{"one line", 1}, Case{lines("line", n), 1}, Case{lines("line", n) + "\n", 1},
                          Case{lines("line", n + 1), 2}, Case{lines("line", 2 * n) + "\n", 2}, Case{lines("line", 2 * n) + "\n\n", 3},
                          Case{lines("line", 5 * n / 2), 3}}) {
        MorvaneChunkedLabel label("morvane-test", {}, false);
        label.setText(c.text);
        EXPECT_EQ(label.labelCount(), c.labels) << c.text.size();
        EXPECT_EQ(joined(texts(label)), c.text) << c.text.size();
    }

    MorvaneChunkedLabel growing("morvane-test", {}, true);
    growing.setText(lines("line", 5 * n / 2));
    std::vector<PangoLayout*> layouts;
    for (auto* c = growing.get_first_child(); c; c = c->get_next_sibling()) layouts.push_back(gtk_label_get_layout(GTK_LABEL(c->gobj())));
    growing.setText(lines("line", 5 * n / 2) + " and more");
    auto* first = growing.get_first_child();
    EXPECT_EQ(gtk_label_get_layout(GTK_LABEL(first->gobj())), layouts[0]);
    EXPECT_EQ(gtk_label_get_layout(GTK_LABEL(first->get_next_sibling()->gobj())), layouts[1]);
    EXPECT_TRUE(texts(growing).back().ends_with("and more"));
}

TEST(TranscriptViews, ALongFinishedTextShowsItsFirstPiecesAtOnceAndFillsTheRestOnIdleTurns) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    const int n = MorvaneChunkedLabel::chunkLines;
    auto texts = [](Gtk::Widget& box) {
        std::vector<std::string> out;
        for (auto* c = box.get_first_child(); c; c = c->get_next_sibling()) out.push_back(gtk_label_get_text(GTK_LABEL(c->gobj())));
        return out;
    };
    auto height = [](Gtk::Widget& widget) {
        int minimum = 0, natural = 0, b1 = 0, b2 = 0;
        widget.measure(Gtk::Orientation::VERTICAL, 400, minimum, natural, b1, b2);
        return natural;
    };
    Gtk::Window window;
    window.set_default_size(420, 600);
    Gtk::ScrolledWindow scroller;
    window.set_child(scroller);
    auto* label = Gtk::make_managed<MorvaneChunkedLabel>("morvane-test", std::initializer_list<const char*>{}, true);
    scroller.set_child(*label);
    window.present();

    label->setText(lines("const value = compute(item)", 10 * n));
    ASSERT_EQ(label->labelCount(), 10u);
    const auto first = texts(*label);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].empty(), i >= MorvaneChunkedLabel::chunksAtOnce) << i;
    EXPECT_FALSE(label->filled());

    // Another text while the first is being filled: only its own pieces end up shown, and the
    // stand-ins hold the height the filled labels take.
    const std::string other = lines("let other = 2", 8 * n);
    label->setText(other);
    EXPECT_EQ(label->labelCount(), 8u);
    const int standing = height(*label);
    ASSERT_TRUE(runUntil([&] { return label->filled(); }));
    std::string joined;
    for (const auto& part : texts(*label)) joined += (joined.empty() ? "" : "\n") + part;
    EXPECT_EQ(joined, other);
    EXPECT_NEAR(height(*label), standing, standing * 0.05);

    // A text of a few pieces is shown whole at once.
    label->setText(lines("short", 3 * n));
    EXPECT_TRUE(label->filled());

    // A label that goes before it is filled leaves no fill behind for the main loop.
    {
        MorvaneChunkedLabel gone("morvane-test", {}, true);
        gone.setText(other);
        EXPECT_FALSE(gone.filled());
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    window.destroy();
}

TEST(TranscriptViews, LinksOpenOnlyForWebAndMailAddresses) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    std::vector<std::string> opened;
    MorvaneInlineLabel::setOpener([&](const std::string& url) { opened.push_back(url); });
    Gtk::Window window;
    MorvaneInlineLabel label;
    window.set_child(label);
    label.setMarkdown("[site](https://example.com) [file](file:///etc/passwd)");
    window.present();
    EXPECT_TRUE(runUntil([&] { return label.get_width() > 0; }));
    EXPECT_EQ(std::string(label.get_text()), "site file");
    // Model text never becomes markup: what stands is the plain text with attributes.
    EXPECT_FALSE(label.get_use_markup());
    int x = 0, y = 0;
    label.get_layout_offsets(x, y);
    PangoRectangle at;
    pango_layout_index_to_pos(label.get_layout()->gobj(), 1, &at);
    auto site = label.linkAt(x + at.x / PANGO_SCALE + 1, y + at.y / PANGO_SCALE + 2);
    pango_layout_index_to_pos(label.get_layout()->gobj(), 6, &at);
    auto file = label.linkAt(x + at.x / PANGO_SCALE + 1, y + at.y / PANGO_SCALE + 2);
    ASSERT_EQ(site, "https://example.com");
    ASSERT_EQ(file, "file:///etc/passwd");
    MorvaneInlineLabel::open(*site);
    MorvaneInlineLabel::open(*file);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com"});
    MorvaneInlineLabel::setOpener(nullptr);
}

// Real clicks on a link in an answer open it (a click, a middle click, a Ctrl+click), also while
// the label holds a selection, and over a link the label's menu offers to open it and to copy it.
TEST(TranscriptViews, ClicksOnALinkOpenItAndItsMenuCopiesIt) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    std::vector<std::string> opened;
    MorvaneInlineLabel::setOpener([&](const std::string& url) { opened.push_back(url); });
    Gtk::Window window;
    window.set_decorated(false);
    window.set_default_size(360, 80);
    MorvaneInlineLabel label;
    label.setMarkdown("See [the cherry guide](https://example.com/cherry) for more.");
    window.set_child(label);
    window.present();
    ASSERT_TRUE(runUntil([&] { return label.get_mapped() && label.get_width() > 0; }));
    // The middle of a character of the link, in the window; each input goes to another, so that
    // no two count as one double click.
    const std::string xid = std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj()));
    auto input = [&](int index, std::vector<std::string> then) {
        int ox = 0, oy = 0;
        label.get_layout_offsets(ox, oy);
        PangoRectangle at;
        pango_layout_index_to_pos(label.get_layout()->gobj(), index, &at);
        const double x = ox + (at.x + at.width / 2.0) / PANGO_SCALE, y = oy + (at.y + at.height / 2.0) / PANGO_SCALE;
        EXPECT_EQ(label.linkAt(x, y), "https://example.com/cherry") << index;
        double wx = 0, wy = 0;
        if (!gtk_widget_translate_coordinates(GTK_WIDGET(label.gobj()), GTK_WIDGET(window.gobj()), x, y, &wx, &wy)) return false;
        std::vector<std::string> args{"xdotool", "windowraise", xid, "mousemove", "--window", xid, std::to_string(int(wx)), std::to_string(int(wy))};
        args.insert(args.end(), then.begin(), then.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 1;
        return g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status, nullptr) && status == 0;
    };
    struct Case {
        const char* what;
        int index;
        std::vector<std::string> input;
    };
    for (const auto& c : std::vector<Case>{{"a click", 5, {"click", "1"}},
                                           {"a middle click", 10, {"click", "2"}},
                                           {"a Ctrl+click", 17, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"}}}) {
        SCOPED_TRACE(c.what);
        opened.clear();
        ASSERT_TRUE(input(c.index, c.input));
        EXPECT_TRUE(runUntil([&] { return !opened.empty(); }, 20s));
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/cherry"});
    }

    ASSERT_TRUE(input(12, {"click", "3"}));
    ASSERT_TRUE(runUntil([&] { return label.get_extra_menu() != nullptr; }, 20s));
    auto menu = label.get_extra_menu();
    std::vector<std::string> items;
    for (int i = 0; i < menu->get_n_items(); ++i) {
        auto text = menu->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
        items.push_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(text).get());
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Open Link", "Copy Link"}));
    ASSERT_TRUE(label.activate_action("answer-link.copy"));
    std::optional<std::string> copied;
    label.get_clipboard()->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
        try {
            copied = std::string(label.get_clipboard()->read_text_finish(result));
        } catch (const Glib::Error&) {
            copied = "";
        }
    });
    ASSERT_TRUE(runUntil([&] { return copied.has_value(); }));
    EXPECT_EQ(*copied, "https://example.com/cherry");
    MorvaneInlineLabel::setOpener(nullptr);
    window.destroy();
}

TEST(TranscriptViews, AStreamedDeltaRedrawsTheLiveTurnAloneAndFollowsOnlyAtTheBottom) {
    Fixture f(360);
    for (int i = 0; i < 6; ++i) f.add(Fixture::finished("Question " + std::to_string(i), lines("Answer", 8)));
    f.agent->send("Go on", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.agent->run() && f.agent->run()->liveText.get() == "Working on it"; }));
    const UUID live = f.agent->session().turns.back().id;
    auto* liveView = f.view(live);
    ASSERT_TRUE(liveView);
    EXPECT_TRUE(runUntil([&] { return liveView->answer().text() == "Working on it"; }));
    EXPECT_FALSE(liveView->copyShown());
    EXPECT_TRUE(runUntil([&] { return f.settled(live) && f.transcript->atBottom() && f.transcript->distanceFromBottom() < 1; }));

    std::map<MorvaneTurnView*, int> before;
    for (auto* v : f.transcript->builtTurns()) before[v] = v->renders();
    f.agent->run()->liveText = "Working on it\n\n" + lines("More", 6);
    EXPECT_TRUE(runUntil([&] { return liveView->answer().text().ends_with("More 5"); }));
    // Views built since (the rows near the view are built one at a time) have nothing to compare.
    for (auto* v : f.transcript->builtTurns())
        if (auto was = before.find(v); v != liveView && was != before.end()) {
            EXPECT_EQ(v->renders(), was->second);
        }
    EXPECT_GT(liveView->renders(), before[liveView]);
    EXPECT_TRUE(runUntil([&] { return f.transcript->distanceFromBottom() < 1; }));

    // Pieces that come faster than frames are shown once a frame, the newest text.
    struct Burst {
        MacChatRun* run;
        int left;
    };
    f.frames(1);
    const int renders = liveView->renders();
    std::string pieces;
    for (int i = 0; i < 12; ++i) pieces += " piece";
    auto* burst = new Burst{f.agent->run().get(), 12};
    // One piece on each turn of the main loop, each after the last one was delivered, ahead
    // of the next frame.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto* b = static_cast<Burst*>(data);
            b->run->liveText = b->run->liveText.get() + " piece";
            return --b->left > 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
        },
        burst, +[](gpointer data) { delete static_cast<Burst*>(data); });
    EXPECT_TRUE(runUntil([&] { return liveView->answer().text().ends_with("More 5" + pieces); }));
    EXPECT_LE(liveView->renders() - renders, 2);

    // Scrolled up past the slack, streamed text leaves what the user sees where it is.
    auto adjustment = f.transcript->scroller().get_vadjustment();
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size() - 150);
    EXPECT_TRUE(runUntil([&] { return !f.transcript->atBottom(); }));
    f.frames(3);  // the rows that come into view are built
    const double top = f.top(*liveView), upper = adjustment->get_upper();
    f.agent->run()->liveText = f.agent->run()->liveText.get() + "\n\n" + lines("Even more", 6);
    EXPECT_TRUE(runUntil([&] { return adjustment->get_upper() > upper; }));
    f.frames(2);
    EXPECT_EQ(f.top(*liveView), top);
    EXPECT_FALSE(f.transcript->atBottom());

    // A stop ends the run; the stored turn takes the live text's place and the copy shows.
    f.agent->stop();
    EXPECT_TRUE(runUntil([&] { return !f.agent->run(); }));
    EXPECT_TRUE(runUntil([&] { return liveView->outcomeText() == "Stopped"; }));
}

// Once the user has scrolled at all, a message sent still brings its turn into view and the
// stream is followed at the bottom, also when the view shrinks under it (a queued message's
// tray below); a run that ends leaves the view where it was, at the bottom or higher up.
TEST(TranscriptViews, SendingAfterAScrollFollowsTheNewTurnAndAnEndedRunKeepsThePlace) {
    Fixture f(420);
    for (int i = 0; i < 12; ++i) f.add(Fixture::finished("Question " + std::to_string(i), lines("Answer", 8)));
    const UUID before = f.agent->session().turns.back().id;
    ASSERT_TRUE(runUntil([&] { return f.settled(before) && f.transcript->distanceFromBottom() < 1; }));
    auto adjustment = f.transcript->scroller().get_vadjustment();
    for (double up : {600.0, 0.0}) {  // scrolled away, then back down by hand
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size() - up);
        f.frames(3);
    }
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size() - 600);
    ASSERT_TRUE(runUntil([&] { return !f.transcript->atBottom(); }));
    f.frames(3);

    f.agent->send("Go on", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.agent->run() && f.agent->run()->liveText.get() == "Working on it"; }));
    const UUID live = f.agent->session().turns.back().id;
    auto* liveView = f.view(live);
    ASSERT_TRUE(liveView);
    EXPECT_TRUE(runUntil([&] { return f.settled(live) && f.transcript->distanceFromBottom() < 1; })) << f.transcript->distanceFromBottom();
    EXPECT_TRUE(f.transcript->atBottom());
    for (int i = 0; i < 3; ++i) {
        f.agent->run()->liveText = f.agent->run()->liveText.get() + "\n\n" + lines("More " + std::to_string(i), 8);
        EXPECT_TRUE(runUntil([&] { return liveView->answer().text().ends_with("More " + std::to_string(i) + " 7"); }));
        EXPECT_TRUE(runUntil([&] { return f.transcript->distanceFromBottom() < 1; })) << i << " " << f.transcript->distanceFromBottom();
    }
    // The view loses 160 points at its bottom, as under a queued message's tray: the newest
    // text stays in view.
    f.transcript->scroller().set_margin_bottom(160);
    EXPECT_TRUE(runUntil([&] { return adjustment->get_page_size() < 300 && f.transcript->distanceFromBottom() < 1; }))
        << f.transcript->distanceFromBottom();
    EXPECT_TRUE(f.transcript->atBottom());

    // Stopped at the bottom, the ended turn's final layout stays at the bottom.
    f.agent->stop();
    ASSERT_TRUE(runUntil([&] { return !f.agent->run() && liveView->outcomeText() == "Stopped"; }));
    f.frames(3);
    EXPECT_TRUE(runUntil([&] { return f.transcript->distanceFromBottom() < 1; })) << f.transcript->distanceFromBottom();

    // Scrolled up while a run goes, its end leaves the turn the user reads where it stands.
    f.agent->send("Once more", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return f.agent->run() && f.agent->run()->liveText.get() == "Working on it"; }));
    const UUID third = f.agent->session().turns.back().id;
    ASSERT_TRUE(runUntil([&] { return f.settled(third) && f.transcript->distanceFromBottom() < 1; }));
    f.agent->run()->liveText = "Working on it\n\n" + lines("Long", 40);
    ASSERT_TRUE(runUntil([&] { return f.view(third)->answer().text().ends_with("Long 39") && f.transcript->distanceFromBottom() < 1; }));
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size() - 300);
    ASSERT_TRUE(runUntil([&] { return !f.transcript->atBottom(); }));
    f.frames(3);
    auto* reading = f.view(third);
    ASSERT_TRUE(reading);
    const double top = f.top(*reading), value = adjustment->get_value();
    f.agent->stop();
    ASSERT_TRUE(runUntil([&] { return !f.agent->run() && f.view(third)->outcomeText() == "Stopped"; }));
    f.frames(3);
    EXPECT_EQ(f.top(*reading), top);
    EXPECT_EQ(adjustment->get_value(), value);
    EXPECT_FALSE(f.transcript->atBottom());
}

TEST(TranscriptViews, ALongChatBuildsOnlyTheTurnsInView) {
    Fixture f(480);
    f.agent->update(f.chat(), [](MacAgent::Session& s) {
        for (int i = 0; i < 500; ++i) s.turns.push_back(Fixture::finished("Question " + std::to_string(i), "Answer " + std::to_string(i)));
    });
    const UUID last = f.agent->session().turns.back().id;
    // The chat opens at its end, once laid out.
    ASSERT_TRUE(runUntil([&] { return f.settled(last) && f.transcript->distanceFromBottom() < 1; }));
    EXPECT_EQ(f.transcript->itemCount(), 501u);  // the turns under the spacer that keeps short chats at the bottom
    // Only the turns within a page of the visible area are built, whatever the length; the
    // rows the list keeps beyond them stand in at their heights.
    EXPECT_LE(f.transcript->builtTurns().size(), 30u) << f.transcript->builtTurns().size();
    EXPECT_GE(f.transcript->builtTurns().size(), 3u);
    // Scrolled to its start, the chat builds the turns there.
    const UUID first = f.agent->session().turns.front().id;
    auto adjustment = f.transcript->scroller().get_vadjustment();
    ASSERT_TRUE(runUntil([&] {
        adjustment->set_value(0);
        return f.transcript->turnView(first) != nullptr && adjustment->get_value() == 0;
    }));
    EXPECT_LE(f.transcript->builtTurns().size(), 60u) << f.transcript->builtTurns().size();
    // Views handed from turn to turn on the way show the turn their row stands for.
    auto shownRight = [&] {
        for (auto* v : f.transcript->builtTurns()) {
            auto facts = MorvaneTurnFacts::read(*f.agent, *v->turnID());
            if (!facts || v->messageShown() != facts->turn.userText || v->answer().text() != facts->turn.answer) return false;
        }
        return true;
    };
    EXPECT_TRUE(runUntil(shownRight));
    EXPECT_EQ(f.transcript->turnView(first)->messageShown(), "Question 0");
    f.transcript->scrollToBottom();
    ASSERT_TRUE(runUntil([&] { return f.transcript->turnView(last) && f.transcript->distanceFromBottom() < 1; }));
    EXPECT_TRUE(runUntil(shownRight));
    EXPECT_EQ(f.transcript->turnView(last)->messageShown(), "Question 499");
}

// A transcript opened on a long chat and scrolled, to its end or its middle, before the list has
// laid out the rows there still builds the turns that come into view.
TEST(TranscriptViews, AScrollBeforeTheFirstLayoutStillBuildsTheTurnsInView) {
    Fixture f(480);
    f.agent->update(f.chat(), [](MacAgent::Session& s) {
        for (int i = 0; i < 500; ++i) s.turns.push_back(Fixture::finished("Question " + std::to_string(i), "Answer " + std::to_string(i)));
    });
    const UUID last = f.agent->session().turns.back().id;
    for (double share : {1.0, 0.5}) {
        Gtk::Window window;
        window.set_default_size(420, 480);
        auto* transcript = Gtk::make_managed<MorvaneChatTranscript>(f.agent, nullptr, nullptr);
        window.set_child(*transcript);
        window.present();
        ASSERT_TRUE(runUntil([&] { return window.get_mapped(); }));
        int painted = 0;
        auto* clock = window.get_frame_clock()->gobj();
        const gulong counting = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &painted);
        auto frame = [&] {
            const int seen = painted;
            return runUntil([&] {
                window.queue_draw();
                return painted > seen;
            });
        };
        ASSERT_TRUE(frame());
        auto adjustment = transcript->scroller().get_vadjustment();
        adjustment->set_value(adjustment->get_upper() * share);
        // A turn other than the last, whose view is always built, is built and in view.
        auto shown = [&] {
            for (auto* v : transcript->builtTurns()) {
                graphene_rect_t bounds;
                if (v->turnID() == last || !v->get_mapped() ||
                    !gtk_widget_compute_bounds(GTK_WIDGET(v->gobj()), GTK_WIDGET(transcript->scroller().gobj()), &bounds))
                    continue;
                if (bounds.origin.y + bounds.size.height > 0 && bounds.origin.y < adjustment->get_page_size()) return true;
            }
            return false;
        };
        bool seen = false;
        for (int i = 0; i < 30 && !seen; ++i) seen = frame() && shown();
        EXPECT_TRUE(seen) << share << ": " << adjustment->get_value() << " of " << adjustment->get_upper();
        g_signal_handler_disconnect(clock, counting);
        window.destroy();
    }
}

TEST(TranscriptViews, AScreenshotOpensInTheViewerAndPages) {
    Fixture f;
    const UUID chat = f.chat();
    auto keep = [&](int width, int height) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
        gdk_pixbuf_fill(pixbuf, 0x7a4fd6ff);
        gchar* bytes = nullptr;
        gsize size = 0;
        gdk_pixbuf_save_to_buffer(pixbuf, &bytes, &size, "jpeg", nullptr, nullptr);
        auto name = f.agent->chats().keepShot(std::string_view(bytes, size), chat);
        g_free(bytes);
        g_object_unref(pixbuf);
        return *name;
    };
    Turn turn = Fixture::finished("Show me", "Here they are.");
    for (int i = 0; i < 2; ++i) {
        Step s = tool("Screenshot", MacChatStepPhase::done, turn.startedAt + std::chrono::seconds(i));
        s.name = "screenshot";
        s.shot = MacChatShot{keep(1280, 800), 1280, 800, "www.example.com", "Example", std::nullopt};
        turn.timeline.push_back(s);
    }
    Step missing = tool("Screenshot", MacChatStepPhase::done, turn.startedAt + 3s);
    missing.name = "screenshot";
    missing.shot = MacChatShot{"gone.jpg", 1280, 800, std::nullopt, std::nullopt, std::nullopt};
    turn.timeline.push_back(missing);
    f.add(turn);
    auto host = std::make_unique<MorvaneShotViewerHost>(f.agent, *f.layers);

    auto* view = f.view(turn.id);
    ASSERT_TRUE(view);
    view->toggleSteps();
    ASSERT_TRUE(runUntil([&] { return view->rows().size() == 3; }));
    auto rows = view->rows();
    ASSERT_TRUE(rows[1]->thumbnail());
    EXPECT_FALSE(rows[2]->thumbnail());  // a picture not on disk shows the tag only
    EXPECT_EQ(rows[1]->thumbnail()->menuItems().size(), 3u);
    EXPECT_EQ(MacAgent::shotAccessibility(turn.timeline[0]), "Screenshot of example.com, Example. Click to view.");

    // Save… asks in the desktop's save dialog, named after the site and showing JPEG pictures;
    // Cancel writes nothing, and the chosen name gets the kept picture, byte for byte.
    // A place that cannot be written says so beside the thumbnail.
    const auto pictures = f.folder / "Pictures";
    const auto elsewhere = f.folder / "Elsewhere";
    std::filesystem::create_directories(elsewhere);
    ASSERT_TRUE(writeFileAtomically(pictures / "example.com screenshot.jpg", "an earlier save"));
    auto* thumbnail = rows[1]->thumbnail();
    const auto dialog = test::shownFileDialog;
    MacFileActions::rememberSaveFolder(pictures / "an earlier save.jpg");
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    struct Answer { int response; std::filesystem::path target; };
    for (const auto& answer : std::vector<Answer>{{GTK_RESPONSE_CANCEL, pictures / "example.com screenshot.jpg"},
                                                   {GTK_RESPONSE_ACCEPT, elsewhere / "trip.jpg"}}) {
        ASSERT_TRUE(thumbnail->activate_action("shot.save"));
        GtkWidget* shown = nullptr;
        ASSERT_TRUE(runUntil([&] { return (shown = dialog()) != nullptr; }, 20s)) << "no save dialog opened";
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(shown)), "Save Screenshot");
        char* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(shown));
        EXPECT_STREQ(name, "example.com screenshot.jpg");
        g_free(name);
        GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(shown));
        ASSERT_TRUE(filter);
        EXPECT_STREQ(gtk_file_filter_get_name(filter), "JPEG pictures");
        // It opens where the last save went; the name is typed into its field as the user would.
        auto shows = [&](const std::filesystem::path& folder) {
            GFile* opened = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(shown));
            char* path = opened ? g_file_get_path(opened) : nullptr;
            const bool there = path && std::filesystem::path(path) == folder;
            g_free(path);
            if (opened) g_object_unref(opened);
            return there;
        };
        EXPECT_TRUE(runUntil([&] { return shows(pictures); }, 20s)) << "the dialog opened elsewhere";
        // The user moves to another folder in the dialog, typing its path into the name field and
        // pressing Save, which opens a folder: the file goes where the dialog then shows.
        auto pick = [&](auto&& accept) {
            std::function<GtkWidget*(GtkWidget*)> walk = [&](GtkWidget* w) -> GtkWidget* {
                if (accept(w)) return w;
                for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
                    if (GtkWidget* found = walk(c)) return found;
                return nullptr;
            };
            return walk(shown);
        };
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(shown), answer.response);
        ASSERT_TRUE(button);
        if (answer.target.parent_path() != pictures) {
            GtkWidget* entry = pick([](GtkWidget* w) { return GTK_IS_ENTRY(w) && gtk_widget_get_mapped(w); });
            ASSERT_TRUE(entry);
            gtk_editable_set_text(GTK_EDITABLE(entry), (answer.target.parent_path().string() + "/").c_str());
            gtk_widget_grab_focus(button);
            gtk_widget_activate(button);
            ASSERT_TRUE(runUntil([&] { return shows(answer.target.parent_path()); }, 20s)) << "the dialog did not move";
        }
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(shown), answer.target.filename().c_str());
        gtk_widget_grab_focus(button);
        gtk_widget_activate(button);
        ASSERT_TRUE(runUntil([&] { return dialog() == nullptr; }, 20s)) << "the dialog stays";
        if (answer.response == GTK_RESPONSE_CANCEL) {
            EXPECT_EQ(readFile(pictures / "example.com screenshot.jpg").value_or(""), "an earlier save");
            EXPECT_EQ(thumbnail->savedText(), "");
        } else {
            EXPECT_TRUE(runUntil([&] { return readFile(answer.target) == readFile(*f.agent->shotURL(turn.timeline[0], chat)); }));
            EXPECT_EQ(thumbnail->savedText(), "");
            EXPECT_EQ(readFile(pictures / "example.com screenshot.jpg").value_or(""), "an earlier save");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures), std::filesystem::directory_iterator()), 1);
            EXPECT_EQ(MacFileActions::rememberedSaveFolder(), elsewhere);
        }
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    // A place that cannot be written gives the sentence shown beside the thumbnail.
    ASSERT_TRUE(writeFileAtomically(f.folder / "not-a-folder", "x"));
    const auto failed = MacShotActions::saveCopy(*f.agent->shotURL(turn.timeline[0], chat), f.folder / "not-a-folder" / "shot.jpg");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(MacShotActions::savedLine(failed).starts_with("Morvane couldn\u2019t save the screenshot. ")) << MacShotActions::savedLine(failed);
    EXPECT_EQ(readFile(f.folder / "not-a-folder").value_or(""), "x");
    // Share… puts the file on the clipboard, and says so.
    ASSERT_TRUE(thumbnail->activate_action("shot.share"));
    EXPECT_EQ(thumbnail->savedText(), MacShotActions::sharedLine);
    auto formats = thumbnail->get_clipboard()->get_formats();
    EXPECT_TRUE(formats->contain_mime_type("text/uri-list"));
    EXPECT_EQ(std::string(MobileAgentShots::title(MobileAgentShots::MenuItem::saveToPhotos)), "Save to Pictures");

    rows[1]->thumbnail()->activate();
    ASSERT_TRUE(runUntil([&] { return host->viewer() && host->viewer()->shown() == 1; }));
    const auto& state = *f.agent->shotViewer();
    EXPECT_EQ(state.pager.index, 1);
    EXPECT_EQ(state.pager.label(), "2 of 2");
    EXPECT_EQ(state.current().title, "Screenshot \u00B7 step 2 of 3");
    const auto rect = host->viewer()->pictureRect();
    const auto expected = MacShotViewer::openRect({1280, 800}, {double(f.layers->get_width()), double(f.layers->get_height())});
    EXPECT_NEAR(rect.x, expected.x, 1);
    EXPECT_NEAR(rect.width, expected.width, 1);

    std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
    EXPECT_TRUE(writeWidgetSnapshot(*f.window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "transcript-viewer.png"));

    host->viewer()->toggleZoom();
    EXPECT_TRUE(runUntil([&] { return host->viewer()->zoom() > 1.99; }));
    f.agent->pageShot(false);
    EXPECT_TRUE(runUntil([&] { return f.agent->shotViewer()->pager.index == 0 && host->viewer()->zoom() < 1.01; }));
    f.agent->pageShot(false);  // nothing before the first
    EXPECT_EQ(f.agent->shotViewer()->pager.index, 0);

    const UUID opened = f.agent->shotViewer()->id;
    f.agent->closeShot();
    f.agent->closeShot();  // a second close changes nothing
    EXPECT_TRUE(runUntil([&] { return !f.agent->shotViewer() && !host->viewer(); }));
    f.agent->finishCloseShot(opened);  // a late completion finds nothing to close
    EXPECT_FALSE(f.agent->shotViewer());
}

}  // namespace
}  // namespace morvane
