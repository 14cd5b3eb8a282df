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

#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneConfirmationCard.h"
#include "MorvaneMac/UI/Agent/Cards/MorvaneQuestionCard.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillDraftCard.h"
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

}  // namespace
}  // namespace morvane
