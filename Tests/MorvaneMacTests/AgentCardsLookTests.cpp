// How the agent's cards look as they stand in the panel: their colours in either appearance, and
// the room what the user approves takes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <gtkmm.h>

#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/UI/Agent/AgentPanelView.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneConfirmationCard.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneQuestionCard.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/Page/PageHoldBar.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillDraftCard.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::AgentHost;
using test::runUntil;

// Switches GTK's own theme, as a desktop or GTK_THEME would, and puts it back afterwards.
struct Theme {
    explicit Theme(const char* name) {
        auto settings = Gtk::Settings::get_default();
        before = settings->property_gtk_theme_name().get_value();
        settings->property_gtk_theme_name() = name;
    }
    ~Theme() { Gtk::Settings::get_default()->property_gtk_theme_name() = before; }
    Glib::ustring before;
};

struct Colour {
    double r = 0, g = 0, b = 0;
};

// What a window draws, as the renderer paints it.
struct Picture {
    int width = 0, height = 0;
    std::vector<guchar> bytes;  // B, G, R, A per pixel
    Colour at(int x, int y) const {
        const guchar* p = &bytes[(std::size_t(y) * width + x) * 4];
        return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
    }
};

Picture render(Gtk::Widget& widget) {
    Picture picture;
    GtkWidget* w = widget.gobj();
    picture.width = gtk_widget_get_width(w);
    picture.height = gtk_widget_get_height(w);
    GskRenderer* renderer = gtk_native_get_renderer(gtk_widget_get_native(w));
    if (!renderer || picture.width <= 0) return picture;
    GdkPaintable* paintable = gtk_widget_paintable_new(w);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, picture.width, picture.height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    g_object_unref(paintable);
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(picture.width), float(picture.height));
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
    gsk_render_node_unref(node);
    picture.bytes.resize(std::size_t(picture.width) * picture.height * 4);
    gdk_texture_download(texture, picture.bytes.data(), std::size_t(picture.width) * 4);
    g_object_unref(texture);
    return picture;
}

// Lets the window restyle and draw a few frames, so a changed style sheet has reached every widget.
void settle(Gtk::Widget& widget) {
    int frames = 0;
    auto id = widget.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
        ++frames;
        return true;
    });
    widget.queue_draw();
    runUntil([&] { return frames >= 3; });
    widget.remove_tick_callback(id);
}

Gdk::Rectangle boundsIn(Gtk::Widget& widget, Gtk::Widget& window) {
    graphene_rect_t r;
    if (!gtk_widget_compute_bounds(widget.gobj(), window.gobj(), &r)) return {};
    return Gdk::Rectangle(int(std::ceil(r.origin.x)), int(std::ceil(r.origin.y)), int(r.size.width), int(r.size.height));
}

Gtk::Widget* find(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& match) {
    if (match(root)) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = find(*child, match)) return found;
    return nullptr;
}
Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    return find(root, [&](Gtk::Widget& w) { return std::string(w.get_name()) == name; });
}
Gtk::Label* firstLabel(Gtk::Widget& root) {
    return dynamic_cast<Gtk::Label*>(find(root, [](Gtk::Widget& w) {
        auto* label = dynamic_cast<Gtk::Label*>(&w);
        return label && !label->get_text().empty();
    }));
}

Gtk::Widget* reading(Gtk::Widget& root, const std::string& text) {
    return find(root, [&](Gtk::Widget& w) {
        auto* label = dynamic_cast<Gtk::Label*>(&w);
        return label && std::string(label->get_text()) == text;
    });
}

// The contrast of two colours as the accessibility guidelines reckon it: 1 (alike) to 21.
double luminance(Colour c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(Colour a, Colour b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink a widget's style gives it, laid over the ground as it paints.
Colour inkOver(Gtk::Widget& widget, Colour ground) {
    const Gdk::RGBA ink = widget.get_style_context()->get_color();
    const double a = ink.get_alpha();
    return {ink.get_red() * a + ground.r * (1 - a), ink.get_green() * a + ground.g * (1 - a), ink.get_blue() * a + ground.b * (1 - a)};
}

void startWaiting(AgentHost& f) {
    f.script->hang();
    f.agent->send("Buy the shoes", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return !f.script->requests.empty(); }, 20s));
}

// In the light and the dark appearance, the words of each card stand out of the ground they are
// drawn on: the approval's summary in its box, the question's picked choice, the skill draft's
// text, and the symbol in the accent badge.
TEST(AgentCardsLook, EachCardsWordsStandOutOfTheirGroundInLightAndDark) {
    gtk_init();
    for (const char* themeName : {"Adwaita", "Adwaita-dark"}) {
        Theme theme(themeName);
        const bool dark = std::string(themeName).ends_with("dark");
        ASSERT_EQ(PadAppearance::shared().dark(), dark) << themeName;
        AgentHost f;
        std::vector<TaskHandle> asked;
        Gtk::Window window;
        window.set_default_size(420, -1);
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
        column->set_valign(Gtk::Align::START);
        window.set_child(*column);
        auto* confirmation = Gtk::make_managed<MorvaneConfirmationCard>(f.agent, AgentCardDraft{});
        auto* question = Gtk::make_managed<MorvaneQuestionCard>(f.agent, AgentCardDraft{});
        auto* draft = Gtk::make_managed<MorvaneSkillDraftCard>(f.agent);
        for (Gtk::Widget* card : {static_cast<Gtk::Widget*>(confirmation), static_cast<Gtk::Widget*>(question),
                                  static_cast<Gtk::Widget*>(draft)})
            column->append(*card);
        window.present();

        // Each card is looked at while its ask is open: each ends before the next one starts.
        struct Part { const char* what; Gtk::Widget* ground; Gtk::Widget* ink; double atLeast; };
        auto look = [&](const char* card, std::vector<Part> parts) {
            settle(window);
            std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
            EXPECT_TRUE(writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) /
                                                        (std::string("agent-card-look-") + card + (dark ? "-dark" : "-light") + ".png")));
            const Picture picture = render(window);
            ASSERT_GT(picture.width, 0);
            for (const auto& part : parts) {
                ASSERT_TRUE(part.ground && part.ink) << part.what;
                const auto box = boundsIn(*part.ground, window);
                ASSERT_GT(box.get_width(), 10) << part.what;
                // Beside the words, inside the box's padding: the ground as drawn.
                const Colour ground = picture.at(box.get_x() + 5, box.get_y() + box.get_height() / 2);
                EXPECT_GE(contrast(inkOver(*part.ink, ground), ground), part.atLeast) << themeName << ": " << part.what;
            }
        };

        startWaiting(f);
        asked.push_back(spawn(f.agent->requestConfirmation({UUID::random(), "Place the order", "Pay 120 EUR to shoes.example",
                                                            AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt},
                                                           f.agent->displayedID()),
                              [](MacConfirmAnswer) {}));
        ASSERT_TRUE(runUntil([&] { return confirmation->get_visible() && confirmation->get_height() > 0; }));
        Gtk::Widget* details = named(*confirmation, "morvane-confirm-details");
        Gtk::Widget* badge = find(*confirmation, [](Gtk::Widget& w) { return w.has_css_class("morvane-card-badge"); });
        ASSERT_TRUE(details && badge);
        look("confirmation", {{"the approval's summary", details->get_parent()->get_parent(), details, 4.5},
                              {"the approval's badge", badge, badge, 3}});
        f.agent->answerConfirmation(MacConfirmAnswer::cancel());
        ASSERT_TRUE(runUntil([&] { return !confirmation->get_visible(); }));

        asked.push_back(spawn(f.agent->ask({{"Which fruit?", {"Apple", "Banana", "Cherry"}, false}}, f.agent->displayedID()),
                              [](std::optional<std::string>) {}));
        ASSERT_TRUE(runUntil([&] { return question->get_visible() && named(*question, "morvane-question-option"); }));
        g_signal_emit_by_name(named(*question, "morvane-question-option")->gobj(), "clicked");
        Gtk::Widget* picked = nullptr;
        ASSERT_TRUE(runUntil([&] {
            return (picked = find(*question, [](Gtk::Widget& w) { return w.has_css_class("picked"); })) != nullptr;
        }));
        Gtk::Widget* options = named(*question, "morvane-question-options");
        ASSERT_TRUE(options);
        look("question", {{"the picked choice", picked, reading(*picked, "Apple"), 4.5},
                          {"a choice not picked", options, reading(*options, "Banana"), 4.5}});
        f.agent->answerQuestions(std::nullopt);
        ASSERT_TRUE(runUntil([&] { return !question->get_visible(); }));
        f.agent->stop();
        ASSERT_TRUE(f.idle(f.agent->displayedID()));

        ModelResponse r;
        r.content = {JSONValue::object({{"type", "tool_use"}, {"id", "toolu_w"}, {"name", "write_skill"},
                                        {"input", *JSONValue::parse(R"({"name":"notes","title":"Tidy notes","description":"Tidies notes.",
                                            "body":"1. Read.\n2. Tidy.","keywords":["tidy"]})")}})};
        r.stopReason = "tool_use";
        f.script->replies.push_back({r});
        f.script->answer("Done.");
        f.agent->send("Make a skill", std::nullopt);
        ASSERT_TRUE(runUntil([&] { return draft->get_visible() && draft->get_height() > 0; }, 30s));
        Gtk::Widget* body = named(*draft, "morvane-skill-draft-body");
        ASSERT_TRUE(body);
        look("skill-draft", {{"the skill's text", body, firstLabel(*body), 4.5}});
        f.agent->answerSkillDraft(false);
        ASSERT_TRUE(f.idle(f.agent->displayedID()));
        window.destroy();
    }
}

// The program's window at a size, with the agent panel open beside the page.
struct Window {
    Window(AgentHost& f, int width, int height) {
        window.set_default_size(width, height);
        root = Gtk::make_managed<RootView>(f.browser, state);
        root->setAgentPanel([&f]() -> Gtk::Widget& { return *Gtk::make_managed<AgentPanelView>(f.agent); });
        window.set_child(*root);
        state.setShowAgent(true);
        window.present();
        EXPECT_TRUE(runUntil([&] {
            auto* panel = named(*root, "morvane-agent-panel");
            return root->get_width() == width && root->get_height() == height && panel && panel->get_width() > 0;
        }));
    }
    ~Window() { window.destroy(); }
    // Whether the widget lies whole within `in` (the window when none).
    bool inside(Gtk::Widget& widget, Gtk::Widget* in = nullptr) {
        const auto box = boundsIn(widget, window);
        const auto outer = in ? boundsIn(*in, window) : Gdk::Rectangle(0, 0, window.get_width(), window.get_height());
        return box.get_width() > 0 && box.get_x() >= outer.get_x() && box.get_y() >= outer.get_y() &&
               box.get_x() + box.get_width() <= outer.get_x() + outer.get_width() + 1 &&
               box.get_y() + box.get_height() <= outer.get_y() + outer.get_height() + 1;
    }
    MacWindowState state;
    Gtk::Window window;
    RootView* root = nullptr;
};

// Whether a label has at least the height its words need at the width it was given.
bool whole(Gtk::Widget& label) {
    int minimum = 0, natural = 0, ignored = 0;
    label.measure(Gtk::Orientation::VERTICAL, label.get_width(), minimum, natural, ignored, ignored);
    return label.get_width() > 0 && label.get_height() >= natural;
}

std::vector<Gtk::Widget*> all(Gtk::Widget& root, const std::string& name) {
    std::vector<Gtk::Widget*> out;
    if (std::string(root.get_name()) == name) out.push_back(&root);
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        for (auto* w : all(*child, name)) out.push_back(w);
    return out;
}

// A form as the card describes it, with `fields` fields and their values.
std::string form(const std::string& path, int fields, const std::string& value = "Ada Lovelace, 12 St James's Square") {
    std::string out = "a POST to https://shop.example" + path + ", with the fields ";
    for (int i = 0; i < fields; ++i) out += (i ? ", " : "") + ("\"field " + std::to_string(i) + "\" = \"" + value + "\"");
    return out;
}

ConfirmationRequest reading(std::string words, std::vector<std::string> choices = {}) {
    ConfirmationRequest request{UUID::random(), "Place the order", "Place the order for Ada", AgentAsks::Card::allowDenyOrSkip,
                                std::nullopt, std::nullopt};
    request.reading = std::move(words);
    request.choices = std::move(choices);
    return request;
}

struct Asking {
    AgentHost& f;
    TaskHandle handle;
    bool answered = false;
    Asking(AgentHost& host, ConfirmationRequest request) : f(host) {
        handle = spawn(f.agent->requestConfirmation(std::move(request), f.agent->displayedID()), [this](MacConfirmAnswer) { answered = true; });
    }
    void deny() {
        f.agent->answerConfirmation(MacConfirmAnswer::cancel());
        EXPECT_TRUE(runUntil([&] { return answered; }));
    }
};

// In the window's panel, what the user approves is read whole: the page's reading of a long form,
// and each form to pick from, values and all, at 1280 × 820; at 800 × 600 it takes a good share of
// the panel, not a sliver. The card's buttons stay in the window.
TEST(AgentCardsLook, TheApprovalCardShowsWhatIsApprovedWholeInTheWindowsPanel) {
    const std::string pick = "The forms on this page, as Morvane reads them. Pick the one this approval lets go; it goes once, "
                             "with these values:";
    struct Case { std::string what; ConfirmationRequest request; std::size_t choices; };
    for (auto [width, height] : std::vector<std::pair<int, int>>{{1280, 820}, {800, 600}}) {
        for (auto& c : std::vector<Case>{
                 {"a long form", reading("The forms on this page, as Morvane reads them: " + form("/order", 16) +
                                         ". Approving lets only this go, with these values."), 0},
                 {"three forms", reading(pick, {form("/order/0", 4), form("/order/1", 4), form("/order/2", 4)}), 3},
             }) {
            const std::string size = std::to_string(width) + "x" + std::to_string(height) + ", " + c.what;
            AgentHost f;
            startWaiting(f);
            Window w(f, width, height);
            Asking asking(f, c.request);
            Gtk::ScrolledWindow* scroller = nullptr;
            ASSERT_TRUE(runUntil([&] {
                scroller = dynamic_cast<Gtk::ScrolledWindow*>(named(*w.root, "morvane-confirm-reading-scroller"));
                return scroller && scroller->get_mapped() && scroller->get_height() > 0;
            })) << size;
            settle(w.window);
            std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
            EXPECT_TRUE(writeWidgetSnapshot(w.window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) /
                                                          ("agent-card-room-" + std::to_string(width) + "x" + std::to_string(height) +
                                                           "-" + std::to_string(c.choices) + ".png")));
            // From 800 px up what is approved reads whole; lower, it takes a good share of the panel.
            const bool room = height >= 800;
            auto adjustment = scroller->get_vadjustment();
            if (room) EXPECT_LE(adjustment->get_upper() - adjustment->get_page_size(), 1) << size << ": the reading scrolls";
            else EXPECT_GE(scroller->get_height(), std::min(140, int(adjustment->get_upper()))) << size;
            Gtk::Widget* words = named(*scroller, "morvane-confirm-reading");
            ASSERT_TRUE(words);
            EXPECT_TRUE(whole(*words)) << size;
            const auto choices = all(*scroller, "morvane-confirm-choice");
            ASSERT_EQ(choices.size(), c.choices) << size;
            for (auto* choice : choices) {
                EXPECT_TRUE(whole(*firstLabel(*choice))) << size << ": " << firstLabel(*choice)->get_text();
                if (room) EXPECT_TRUE(w.inside(*choice, scroller)) << size << ": a choice is out of sight";
            }
            for (const char* button : {"morvane-confirm", "morvane-deny", "morvane-send"})
                EXPECT_TRUE(w.inside(*named(*w.root, button))) << size << ": " << button;
            asking.deny();
            f.agent->stop();
            ASSERT_TRUE(f.idle(f.agent->displayedID()));
        }
    }
}

// Each card is read from its start, however far the last one was scrolled; of many long forms,
// each choice shows whole in words of a bounded length.
TEST(AgentCardsLook, EachApprovalCardStartsAtItsTopAndEachLongChoiceShowsWhole) {
    AgentHost f;
    startWaiting(f);
    Window w(f, 1280, 820);
    std::string words = "What the page would send, as Morvane read it:";
    for (int i = 0; i < 12; ++i) words += "\n" + form("/order/" + std::to_string(i), 4);
    Gtk::ScrolledWindow* scroller = nullptr;
    auto shown = [&] {
        scroller = dynamic_cast<Gtk::ScrolledWindow*>(named(*w.root, "morvane-confirm-reading-scroller"));
        return scroller && scroller->get_mapped() && scroller->get_height() > 0 &&
               scroller->get_vadjustment()->get_upper() > scroller->get_vadjustment()->get_page_size();
    };
    {
        Asking first(f, reading(words));
        ASSERT_TRUE(runUntil(shown));
        auto adjustment = scroller->get_vadjustment();
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
        ASSERT_GT(adjustment->get_value(), 0);
        first.deny();
    }
    {
        Asking second(f, reading(words + "\nand one more"));
        ASSERT_TRUE(runUntil(shown));
        settle(w.window);
        EXPECT_EQ(scroller->get_vadjustment()->get_value(), 0);
        second.deny();
    }

    // Sixteen forms of twenty long fields: each choice reads its form's address and values, cut
    // where it would take the panel seconds to lay out, and nothing of what it shows is cut off.
    std::vector<std::string> choices;
    for (int i = 0; i < 16; ++i) choices.push_back(form("/form/" + std::to_string(i), 20, std::string(80, 'v')));
    Asking many(f, reading("What the page would send, as Morvane read it: 16 forms.", choices));
    ASSERT_TRUE(runUntil([&] { return all(*w.root, "morvane-confirm-choice").size() == 16; }));
    settle(w.window);
    const auto shownChoices = all(*w.root, "morvane-confirm-choice");
    for (std::size_t i = 0; i < shownChoices.size(); ++i) {
        Gtk::Label* label = firstLabel(*shownChoices[i]);
        ASSERT_TRUE(label);
        const std::string text = label->get_text();
        EXPECT_TRUE(text.starts_with("a POST to https://shop.example/form/" + std::to_string(i) + ", with the fields \"field 0\" = \"v")) << text;
        EXPECT_LE(g_utf8_strlen(text.c_str(), -1), 601) << i;
        EXPECT_TRUE(text.ends_with("\u2026")) << i;
        EXPECT_TRUE(whole(*label)) << i;
    }
    many.deny();
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

}  // namespace
}  // namespace morvane
