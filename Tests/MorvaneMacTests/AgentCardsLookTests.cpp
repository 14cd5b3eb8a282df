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
#include "MorvaneMac/UI/Skills/MorvaneSkillIcon.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"
#include "Tests/Support/WidgetPictures.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::AgentHost;
using test::Colour;
using test::Picture;
using test::render;
using test::runUntil;
using test::settle;
using test::Theme;

// Origins round up and sizes round down, so a far edge can land up to a pixel past the true one:
// an origin of 10.2 and a width of 100 give 11 to 111 where the widget ends at 110.2.
// Window::inside allows for that pixel.
Gdk::Rectangle boundsIn(Gtk::Widget& widget, Gtk::Widget& window) {
    graphene_rect_t r;
    // When the bounds cannot be worked out the rectangle is empty, and callers must test for it:
    // they check the width before they trust the position.
    if (!gtk_widget_compute_bounds(widget.gobj(), window.gobj(), &r)) return {};
    return Gdk::Rectangle(int(std::ceil(r.origin.x)), int(std::ceil(r.origin.y)), int(r.size.width), int(r.size.height));
}

// Walks depth first, the root itself included and a parent before its children, so the first match
// in child order wins. Hidden widgets are searched too, so a caller who needs one on show must
// also check that it is mapped or visible. Null when nothing matches.
Gtk::Widget* find(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& match) {
    if (match(root)) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = find(*child, match)) return found;
    return nullptr;
}
// Where several widgets share a name, as the options of a question do, this gives the first in
// child order. Null when there is none, so a result used without a check must be known to exist.
Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    return find(root, [&](Gtk::Widget& w) { return std::string(w.get_name()) == name; });
}
// Skips labels without text, so an empty label ahead of the words does not stand in for them.
Gtk::Label* firstLabel(Gtk::Widget& root) {
    return dynamic_cast<Gtk::Label*>(find(root, [](Gtk::Widget& w) {
        auto* label = dynamic_cast<Gtk::Label*>(&w);
        return label && !label->get_text().empty();
    }));
}

// The text must match whole, not in part. An overload further down, which takes only a string,
// builds a request instead of searching.
Gtk::Widget* reading(Gtk::Widget& root, const std::string& text) {
    return find(root, [&](Gtk::Widget& w) {
        auto* label = dynamic_cast<Gtk::Label*>(&w);
        return label && std::string(label->get_text()) == text;
    });
}

// The contrast of two colours as the accessibility guidelines reckon it: 1 (alike) to 21.
double luminance(Colour c) {
    // Undoes the sRGB curve for one channel, straight near black and a power above it: 0.5 on
    // screen becomes ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214 of full light.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so white has a luminance of 1 and black of 0.
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
// The lighter colour always goes on top of the fraction, so the order of the arguments does not
// matter. White and black give 1.05 / 0.05 = 21.
double contrast(Colour a, Colour b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink a widget's style gives it, laid over the ground as it paints.
Colour inkOver(Gtk::Widget& widget, Colour ground) {
    // A translucent ink is only as strong as its mix with what lies under it: black at half alpha
    // over white is drawn as 0.5 grey, whose contrast with white is about 4, not 21. Comparing the
    // raw style colour would pass words that are hard to read.
    const Gdk::RGBA ink = widget.get_style_context()->get_color();
    const double a = ink.get_alpha();
    return {ink.get_red() * a + ground.r * (1 - a), ink.get_green() * a + ground.g * (1 - a), ink.get_blue() * a + ground.b * (1 - a)};
}

// `count` combining acute accents, each two bytes.
std::string marks(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += "\u0301";
    return out;
}

// Leaves the agent in the middle of a turn: the script is set to hang before the message goes out,
// and the wait ends once the request has reached it. The tests raise their asks during that turn
// and stop the agent themselves afterwards. A failed assertion here returns from this helper
// alone, not from the test that called it.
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
        // Held for the whole pass, so that everything built below is styled and measured under the
        // one theme.
        Theme theme(themeName);
        const bool dark = std::string(themeName).ends_with("dark");
        // The cards' colours are chosen by this flag, so a pass whose flag disagreed with its
        // theme would measure one appearance under the name of the other.
        ASSERT_EQ(PadAppearance::shared().dark(), dark) << themeName;
        AgentHost f;
        // Holds the handles of the asks for the rest of the pass. Declared after the host, it is
        // destroyed before it.
        std::vector<TaskHandle> asked;
        Gtk::Window window;
        window.set_default_size(420, -1);
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
        // Keeps the cards at the height they ask for; a column that filled the window could hand
        // them spare height.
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
        // Measures one card as it stands now. The ground is read from the rendered picture, while
        // the ink comes from the widget's style, because the pixels of small letters are blended
        // with the ground at their edges. A failed assertion inside ends this lambda only, so the
        // test goes on to the next card.
        auto look = [&](const char* card, std::vector<Part> parts) {
            // Layout and style changes must have come to rest before the picture is taken, or the
            // bounds and the pixels could belong to different moments.
            settle(window);
            std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
            EXPECT_TRUE(writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) /
                                                        (std::string("agent-card-look-") + card + (dark ? "-dark" : "-light") + ".png")));
            const Picture picture = render(window);
            ASSERT_GT(picture.width, 0);
            for (const auto& part : parts) {
                ASSERT_TRUE(part.ground && part.ink) << part.what;
                const auto box = boundsIn(*part.ground, window);
                // The sample is taken 5 px in from the left edge, so a box too narrow for that, or
                // an empty rectangle from boundsIn, has to fail here first.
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
        // Visible alone is not enough: until the card has been given a height there is nothing to
        // measure or to draw.
        ASSERT_TRUE(runUntil([&] { return confirmation->get_visible() && confirmation->get_height() > 0; }));
        Gtk::Widget* details = named(*confirmation, "morvane-confirm-details");
        Gtk::Widget* badge = find(*confirmation, [](Gtk::Widget& w) { return w.has_css_class("morvane-card-badge"); });
        ASSERT_TRUE(details && badge);
        // The guidelines' minimums are 4.5 for text of normal size and 3 for symbols. The summary
        // is judged against its parent, the box that scrolls it, while the badge supplies both its
        // own ground and its own ink.
        look("confirmation", {{"the approval's summary", details->get_parent(), details, 4.5},
                              {"the approval's badge", badge, badge, 3}});
        // The ask is answered and the card seen to go before the question comes up, so that each
        // picture holds one open card.
        f.agent->answerConfirmation(MacConfirmAnswer::cancel());
        ASSERT_TRUE(runUntil([&] { return !confirmation->get_visible(); }));

        asked.push_back(spawn(f.agent->ask({{"Which fruit?", {"Apple", "Banana", "Cherry"}, false}}, f.agent->displayedID()),
                              [](std::optional<std::string>) {}));
        ASSERT_TRUE(runUntil([&] { return question->get_visible() && named(*question, "morvane-question-option"); }));
        // The first option by that name is Apple, and the look below counts on it being the one
        // picked. The signal is emitted directly, so no pointer has to be simulated.
        g_signal_emit_by_name(named(*question, "morvane-question-option")->gobj(), "clicked");
        Gtk::Widget* picked = nullptr;
        // The condition stores the widget as well as testing for it. The search is repeated on
        // each turn of the wait because the class may not be there as soon as the click is sent.
        ASSERT_TRUE(runUntil([&] {
            return (picked = find(*question, [](Gtk::Widget& w) { return w.has_css_class("picked"); })) != nullptr;
        }));
        Gtk::Widget* options = named(*question, "morvane-question-options");
        ASSERT_TRUE(options);
        // Each label is searched for under its own ground: Apple within the picked row, Banana
        // within the list. Were Apple not the picked one, the lookup would give null and the look
        // would fail by name.
        look("question", {{"the picked choice", picked, reading(*picked, "Apple"), 4.5},
                          {"a choice not picked", options, reading(*options, "Banana"), 4.5}});
        f.agent->answerQuestions(std::nullopt);
        ASSERT_TRUE(runUntil([&] { return !question->get_visible(); }));
        // The turn begun by startWaiting is still hanging. It has to be stopped, and the agent
        // idle, before the next message can start a turn of its own.
        f.agent->stop();
        ASSERT_TRUE(f.idle(f.agent->displayedID()));

        // The draft card is reached through a whole turn: the model's scripted reply calls the
        // write_skill tool, and the call brings the card up.
        ModelResponse r;
        r.content = {JSONValue::object({{"type", "tool_use"}, {"id", "toolu_w"}, {"name", "write_skill"},
                                        {"input", *JSONValue::parse(R"({"name":"notes","title":"Tidy notes","description":"Tidies notes.",
                                            "body":"1. Read.\n2. Tidy.","keywords":["tidy"]})")}})};
        r.stopReason = "tool_use";
        // The order counts: the tool call is queued first, then the closing words for the request
        // that follows once the tool has its result.
        f.script->replies.push_back({r});
        f.script->answer("Done.");
        f.agent->send("Make a skill", std::nullopt);
        ASSERT_TRUE(runUntil([&] { return draft->get_visible() && draft->get_height() > 0; }, 30s));
        Gtk::Widget* body = named(*draft, "morvane-skill-draft-body");
        ASSERT_TRUE(body);
        look("skill-draft", {{"the skill's text", body, firstLabel(*body), 4.5}});
        // The tool call waits on this answer. Declining lets the turn go on to its closing words,
        // which is why the agent becomes idle here without being stopped.
        f.agent->answerSkillDraft(false);
        ASSERT_TRUE(f.idle(f.agent->displayedID()));
        window.destroy();
    }
}

// The cards' symbols and marks keep the colours they are drawn in, in either appearance: the
// badges' symbols, the picked option's check and the skill icon in the accent, the picked
// option's number in white on it; the approval's details are as tall as they are up to 160 px,
// however tall the window.
TEST(AgentCardsLook, SymbolsAndMarksKeepTheirColoursAndTheDetailsTheirCapInLightAndDark) {
    gtk_init();
    // Compares within one and a half steps of an 8-bit channel: a rounding error of 1/255 passes,
    // a difference of 2/255 does not. Alpha is compared as well, so a faded accent does not count
    // as the accent.
    auto same = [](const Gdk::RGBA& drawn, const StyleColor& wanted) {
        auto near = [](double a, double b) { return std::abs(a - b) < 1.5 / 255; };
        return near(drawn.get_red(), wanted.r) && near(drawn.get_green(), wanted.g) && near(drawn.get_blue(), wanted.b) &&
               near(drawn.get_alpha(), wanted.a);
    };
    for (const char* themeName : {"Adwaita", "Adwaita-dark"}) {
        Theme theme(themeName);
        const bool dark = std::string(themeName).ends_with("dark");
        AgentHost f;
        std::vector<TaskHandle> asked;
        Gtk::Window window;
        // Far taller than the details' cap, so that if the box stops at 160 px it is the card that
        // stops it and not a lack of room.
        window.set_default_size(420, 1200);
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
        column->set_valign(Gtk::Align::START);
        window.set_child(*column);
        auto* confirmation = Gtk::make_managed<MorvaneConfirmationCard>(f.agent, AgentCardDraft{});
        auto* question = Gtk::make_managed<MorvaneQuestionCard>(f.agent, AgentCardDraft{});
        auto* icon = Gtk::make_managed<MorvaneSkillIcon>(std::nullopt, 30);
        column->append(*confirmation);
        column->append(*question);
        column->append(*icon);
        window.present();

        startWaiting(f);
        // Forty-one lines in all, well over what 160 px can hold, so the box has to reach its cap
        // and scroll.
        std::string summary = "Pay 120 EUR to shoes.example";
        for (int i = 0; i < 40; ++i) summary += "\nline " + std::to_string(i) + " of what is paid for";
        asked.push_back(spawn(f.agent->requestConfirmation({UUID::random(), "Place the order", summary,
                                                            AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt},
                                                           f.agent->displayedID()),
                              [](MacConfirmAnswer) {}));
        // Unlike in the test above, both asks are open at once, since the colours are read from
        // the styles and no picture is sampled.
        asked.push_back(spawn(f.agent->ask({{"Which fruit?", {"Apple", "Banana"}, false}}, f.agent->displayedID()),
                              [](std::optional<std::string>) {}));
        ASSERT_TRUE(runUntil([&] { return confirmation->get_visible() && question->get_visible() &&
                                          named(*question, "morvane-question-option"); }));
        g_signal_emit_by_name(named(*question, "morvane-question-option")->gobj(), "clicked");
        Gtk::Widget* picked = nullptr;
        ASSERT_TRUE(runUntil([&] {
            return (picked = find(*question, [](Gtk::Widget& w) { return w.has_css_class("picked"); })) != nullptr;
        }));
        settle(window);
        auto classed = [](Gtk::Widget& root, const char* name) {
            return find(root, [name](Gtk::Widget& w) { return w.has_css_class(name); });
        };
        // The accent differs with the appearance, so the wanted colour is resolved for this pass,
        // while the picked option's number is white in both.
        const StyleColor accent = MorvaneStyle::accent.resolve(dark);
        struct Mark { const char* what; Gtk::Widget* widget; StyleColor colour; };
        for (const auto& mark : std::vector<Mark>{
                 {"the approval's badge symbol", classed(*confirmation, "morvane-card-badge"), accent},
                 {"the question's badge symbol", classed(*question, "morvane-card-badge"), accent},
                 {"the picked option's check", classed(*picked, "morvane-option-check"), accent},
                 {"the picked option's number", classed(*picked, "morvane-option-number"), StyleColor::white()},
                 {"the skill icon's symbol", icon, accent},
             }) {
            // A class that is missing gives a null widget, which has to be caught before its style
            // is asked for.
            ASSERT_TRUE(mark.widget) << mark.what;
            const Gdk::RGBA drawn = mark.widget->get_style_context()->get_color();
            EXPECT_TRUE(same(drawn, mark.colour)) << themeName << ": " << mark.what << " is " << drawn.to_string();
        }
        Gtk::Widget* details = named(*confirmation, "morvane-confirm-details");
        ASSERT_TRUE(details);
        // The cap sits on the box that scrolls the details, not on the text inside it, whose
        // height goes on growing with its lines.
        Gtk::Widget* scroller = details->get_parent();
        ASSERT_TRUE(dynamic_cast<Gtk::ScrolledWindow*>(scroller));
        // The two bounds work together: the upper one holds the cap, and the lower one shows that
        // a long text really fills the box rather than being squeezed into a few lines.
        EXPECT_LE(scroller->get_height(), 160) << themeName;
        EXPECT_GE(scroller->get_height(), 150) << themeName << ": forty lines of details take the box's whole height";
        // Both asks are answered before the turn is stopped, so that neither is still open when
        // the window goes.
        f.agent->answerQuestions(std::nullopt);
        f.agent->answerConfirmation(MacConfirmAnswer::cancel());
        f.agent->stop();
        ASSERT_TRUE(f.idle(f.agent->displayedID()));
        window.destroy();
    }
}

// The program's window at a size, with the agent panel open beside the page.
struct Window {
    // The host is held by reference in the panel's factory and must outlive this object. The
    // factory is set before the panel is shown, so that there is something to build when the state
    // asks for it.
    Window(AgentHost& f, int width, int height) {
        window.set_default_size(width, height);
        root = Gtk::make_managed<RootView>(f.browser, state);
        root->setAgentPanel([&f]() -> Gtk::Widget& { return *Gtk::make_managed<AgentPanelView>(f.agent); });
        window.set_child(*root);
        state.setShowAgent(true);
        window.present();
        // The size is waited for exactly, since the tests' limits belong to a given window; a
        // window that never reaches it is reported here. A constructor cannot use the fatal ASSERT
        // macros, so a failure is recorded and the test carries on.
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
        // A widget that has not been laid out has no width and counts as outside. The left and top
        // edges must hold exactly, while the right and bottom ones may run over by the one pixel
        // that rounding in boundsIn can add.
        return box.get_width() > 0 && box.get_x() >= outer.get_x() && box.get_y() >= outer.get_y() &&
               box.get_x() + box.get_width() <= outer.get_x() + outer.get_width() + 1 &&
               box.get_y() + box.get_height() <= outer.get_y() + outer.get_height() + 1;
    }
    // Declared before the window and so destroyed after it: the root view inside the window is
    // built on this state.
    MacWindowState state;
    Gtk::Window window;
    // Owned by the window it is set into, so it is good only until the window is destroyed.
    RootView* root = nullptr;
};

// Whether a label has at least the height its words need at the width it was given.
bool whole(Gtk::Widget& label) {
    // A wrapped label's height depends on its width, so it is measured at the width it really got:
    // words that need 60 px there but were given 40 are cut off. The last two results are
    // baselines, which play no part.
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
    // The comma goes before every field but the first. Two fields with the value v end the text
    // with "field 0" = "v", "field 1" = "v".
    for (int i = 0; i < fields; ++i) out += (i ? ", " : "") + ("\"field " + std::to_string(i) + "\" = \"" + value + "\"");
    return out;
}

// Builds a request whose page reading is the given text. The summary is kept short, so that in the
// tests of room it is the reading that takes the space; a test that wants long details replaces
// it.
ConfirmationRequest reading(std::string words) {
    ConfirmationRequest request{UUID::random(), "Place the order", "Place the order for Ada", AgentAsks::Card::allowDenyOrSkip,
                                std::nullopt, std::nullopt};
    request.reading = std::move(words);
    return request;
}

// One open approval, from being asked to being answered. The callback keeps a pointer to this
// object, so it must stay where it is until the answer has come.
struct Asking {
    AgentHost& f;
    TaskHandle handle;
    bool answered = false;
    Asking(AgentHost& host, ConfirmationRequest request) : f(host) {
        handle = spawn(f.agent->requestConfirmation(std::move(request), f.agent->displayedID()), [this](MacConfirmAnswer) { answered = true; });
    }
    // Call this before the object goes out of scope: it waits until the callback has run, so that
    // nothing writes to `answered` afterwards.
    void deny() {
        f.agent->answerConfirmation(MacConfirmAnswer::cancel());
        EXPECT_TRUE(runUntil([&] { return answered; }));
    }
};

// A long text is laid out in bounded characters and lines, cut with a plain "…" and never within
// a character; what fits is shown as it is.
TEST(AgentCardsLook, LongWordsAreLaidOutInBoundedCharactersAndLines) {
    // Both limits apply together and the cut comes at whichever is met first. The "…" is added on
    // top of the limit, so four characters of "abcdef" come back as five.
    struct Case { const char* what; std::string text; std::size_t characters, lines; std::string shown; };
    // With a limit of 3, the first accented letter takes 2 and the next would make 4, so the cut
    // falls after one letter. In "ab x" with its marks, the last letter with all its marks is one
    // unit that cannot fit, so it goes whole and "ab " is left. The 99 characters with spaces at
    // 20, 40, 60 and 80 have no run longer than 20 and all fit, where 100 unbroken ones are cut at
    // 43.
    for (const auto& c : std::vector<Case>{
             {"what fits", "Pay 20 EUR", 10, 3, "Pay 20 EUR"},
             {"too many characters", "abcdef", 4, 3, "abcd\u2026"},
             {"too many lines", "a\nb\nc\nd", 100, 2, "a\nb\u2026"},
             {"lines that fit", "a\nb", 100, 2, "a\nb"},
             // An accent counts as a character does, and never parts from its letter.
             {"an accent counts and stays with its letter", "e\u0301e\u0301e\u0301", 3, 3, "e\u0301\u2026"},
             {"a letter of 50,000 marks", "ab x" + marks(50000), 600, 3, "ab \u2026"},
             // Wrapped a character at a time, a long run without spaces counts more past its start.
             {"a long run without spaces", std::string(100, 'x'), 100, 3, std::string(43, 'x') + "\u2026"},
             {"words of the same length", std::string(99, 'x').replace(20, 1, " ").replace(40, 1, " ").replace(60, 1, " ").replace(80, 1, " "), 100, 3,
              std::string(99, 'x').replace(20, 1, " ").replace(40, 1, " ").replace(60, 1, " ").replace(80, 1, " ")},
             {"nothing", "", 4, 3, ""},
         })
        EXPECT_EQ(AgentCardKit::laidOut(c.text, c.characters, c.lines), c.shown) << c.what;

    // A held send of control characters, each shown escaped: 205 KB in the details and the
    // reading, and as the title. The card shows a bounded start of the reading and the title,
    // the details whole, and its buttons.
    gtk_init();
    AgentHost f;
    startWaiting(f);
    Window w(f, 1280, 820);
    // The backslash is doubled, so the text holds the eight visible characters of the escape and
    // not a control character. With no spaces between them, they make one enormous run that can
    // only be wrapped inside itself.
    std::string escaped = "a POST to https://shop.example/order, with the fields \"note\" = \"";
    while (escaped.size() < 205 * 1024) escaped += "\\u{0001}";
    ConfirmationRequest request = reading("What the page would send, as Morvane read it: " + escaped);
    request.summary = escaped;
    request.toolName = escaped;
    Asking asking(f, request);
    // The button stands in for the whole card: once it is mapped and has a height, the card has
    // been laid out.
    ASSERT_TRUE(runUntil([&] {
        auto* allow = named(*w.root, "morvane-confirm");
        return allow && allow->get_mapped() && allow->get_height() > 0;
    }));
    // The class alone could also match the title of a card that is not on show, hence the check
    // that it is mapped.
    auto* title = find(*w.root, [](Gtk::Widget& widget) { return widget.has_css_class("morvane-card-title") && widget.get_mapped(); });
    struct Shown { const char* name; Gtk::Widget* label; std::size_t atMost; std::size_t lines; };
    // Each bound counts the "…" as one character. The reading here is almost one unbroken run and
    // is held to 1201, while the spaced words of the long forms in a later test are allowed 3601.
    for (const auto& shown : std::vector<Shown>{{"the reading", named(*w.root, "morvane-confirm-reading"), 1201, 120},
                                                {"the title", title, 301, 3}}) {
        auto* label = dynamic_cast<Gtk::Label*>(shown.label);
        ASSERT_TRUE(label) << shown.name;
        const std::string text = label->get_text();
        EXPECT_LE(std::size_t(g_utf8_strlen(text.c_str(), -1)), shown.atMost) << shown.name;
        EXPECT_TRUE(text.ends_with("\u2026")) << shown.name << " is not cut";
        EXPECT_LE(std::size_t(std::count(text.begin(), text.end(), '\n')), shown.lines) << shown.name;
        if (label != title) EXPECT_TRUE(whole(*label)) << shown.name;
    }
    auto* details = dynamic_cast<AgentCardText*>(named(*w.root, "morvane-confirm-details"));
    ASSERT_TRUE(details);
    // The details must be complete before they are compared; until then the buffer may hold only
    // part of the text.
    ASSERT_TRUE(runUntil([&] { return details->complete(); }));
    // Asks for the text as copying it would give it, over the whole buffer, and expects every
    // character of the 205 KB: the details are never shortened, unlike the reading and the title.
    EXPECT_EQ(details->copied(0, details->get_buffer()->get_char_count()), escaped);
    for (const char* button : {"morvane-confirm", "morvane-deny"}) EXPECT_TRUE(w.inside(*named(*w.root, button))) << button;
    asking.deny();
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

// A long text is cut into pieces that each cost little to lay out and together are the text: at
// its own line ends, else after a space, else between characters, and inside one only where a
// character alone costs more than a piece.
TEST(AgentCardsLook, ALongTextIsCutIntoPiecesThatAreTheTextTogether) {
    std::string words;
    while (words.size() < 9000) words += "Ada Lovelace, 12 St James's Square; ";
    // An empty `expected` means that the exact pieces are not pinned: such a text is held only to
    // the general rules below and to being cut into more than four.
    struct Case { const char* what; std::string text; std::size_t cost; std::vector<std::string> expected; };
    // With a cost of 11, "aaaa bbbb cccc" is cut after the tenth character, the last space that
    // fits. The lines are split although all of them would fit in 100, each keeping its newline,
    // so a blank line is a piece of its own. A letter with five marks costs 6, more than 3, and so
    // is cut inside itself: the letter with two marks, then three marks.
    for (const auto& c : std::vector<Case>{
             {"what fits", "Pay 20 EUR", 100, {"Pay 20 EUR"}},
             {"its own lines", "one\ntwo\n\nthree", 100, {"one\n", "two\n", "\n", "three"}},
             {"after a space", "aaaa bbbb cccc", 11, {"aaaa bbbb ", "cccc"}},
             {"between characters", "e\u0301e\u0301e\u0301", 3, {"e\u0301", "e\u0301", "e\u0301"}},
             {"inside a letter of many marks", "x" + marks(5), 3, {"x\u0301\u0301", "\u0301\u0301\u0301"}},
             {"long words", words, 2000, {}},
             {"a long run without spaces", std::string(9000, 'x'), 2000, {}},
             {"a letter of 50,000 marks", "x" + marks(50000), 2000, {}},
             {"nothing", "", 100, {}},
         }) {
        const auto pieces = AgentCardKit::pieces(c.text, c.cost);
        std::string joined;
        for (auto piece : pieces) {
            joined += piece;
            EXPECT_FALSE(piece.empty()) << c.what;
            // Each piece is laid out as a whole: no more than `cost` code points of it.
            EXPECT_LE(std::size_t(g_utf8_strlen(piece.data(), gssize(piece.size()))), c.cost) << c.what;
        }
        // Joined in order, the pieces must give back the text byte for byte, so nothing is
        // dropped, repeated or put in at a cut.
        EXPECT_EQ(joined, c.text) << c.what;
        // Four pieces of at most 2000 code points carry 8000, and each of the long texts has at
        // least 9000, so a right answer has five or more. An empty text gives no pieces and skips
        // both checks.
        if (!c.expected.empty()) EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.expected) << c.what;
        else if (!c.text.empty()) EXPECT_GT(pieces.size(), 4u) << c.what;
    }
}

// In the window's panel, what the user approves is read whole: the page's reading of a long form,
// or of three forms, values and all, at 1280 × 820; at 800 × 600 it takes a good share of the
// panel, not a sliver. The card's buttons stay in the window.
TEST(AgentCardsLook, TheApprovalCardShowsWhatIsApprovedWholeInTheWindowsPanel) {
    struct Case { std::string what; ConfirmationRequest request; const char* file; };
    // The requests are built anew for each size, so each card gets an id of its own, and each case
    // has its own host and window, so no scroll position or open ask is carried over.
    for (auto [width, height] : std::vector<std::pair<int, int>>{{1280, 820}, {800, 600}}) {
        for (auto& c : std::vector<Case>{
                 {"a long form", reading("The forms on this page, as Morvane reads them: " + form("/order", 16) + "."), "0"},
                 {"three forms", reading("The forms on this page, as Morvane reads them: " + form("/order/0", 4) + "; " +
                                         form("/order/1", 4) + "; " + form("/order/2", 4) + "."), "3"},
             }) {
            const std::string size = std::to_string(width) + "x" + std::to_string(height) + ", " + c.what;
            AgentHost f;
            startWaiting(f);
            Window w(f, width, height);
            Asking asking(f, c.request);
            Gtk::ScrolledWindow* scroller = nullptr;
            // The scroller is looked up on each turn of the wait, because it may not be in the
            // window until the card is up.
            ASSERT_TRUE(runUntil([&] {
                scroller = dynamic_cast<Gtk::ScrolledWindow*>(named(*w.root, "morvane-confirm-reading-scroller"));
                return scroller && scroller->get_mapped() && scroller->get_height() > 0;
            })) << size;
            settle(w.window);
            std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
            EXPECT_TRUE(writeWidgetSnapshot(w.window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) /
                                                          ("agent-card-room-" + std::to_string(width) + "x" + std::to_string(height) +
                                                           "-" + c.file + ".png")));
            // From 800 px up what is approved reads whole; lower, it takes a good share of the panel.
            const bool room = height >= 800;
            // The content's height less the visible page is how far the reading can scroll; up to
            // 1 px is let pass as rounding.
            auto adjustment = scroller->get_vadjustment();
            // In the small window the reading must get 140 px, or its own height if that is less:
            // a text 90 px tall needs only 90, one 600 px tall needs 140.
            if (room) EXPECT_LE(adjustment->get_upper() - adjustment->get_page_size(), 1) << size << ": the reading scrolls";
            else EXPECT_GE(scroller->get_height(), std::min(140, int(adjustment->get_upper()))) << size;
            Gtk::Widget* words = named(*scroller, "morvane-confirm-reading");
            ASSERT_TRUE(words);
            // Holds at both sizes, since a label inside a scroller gets its full height even when
            // only part of it is in view. Whether it is all in view is the next check, made only
            // where there is room.
            EXPECT_TRUE(whole(*words)) << size;
            if (room) EXPECT_TRUE(w.inside(*words, scroller)) << size << ": the reading is out of sight";
            // The composer's send button is checked along with the card's own two, as a card that
            // grows too tall can push out what stands around it.
            for (const char* button : {"morvane-confirm", "morvane-deny", "morvane-send"})
                EXPECT_TRUE(w.inside(*named(*w.root, button))) << size << ": " << button;
            asking.deny();
            f.agent->stop();
            ASSERT_TRUE(f.idle(f.agent->displayedID()));
        }
    }
}

// At 800 × 600, a card with all it can hold (long details, the page's reading of a long form, a
// note) leaves the composer's row in the window: the card's boxes scroll in less room.
TEST(AgentCardsLook, AFullCardLeavesTheComposersRowInASmallWindow) {
    for (const bool dark : {false, true}) {
        Theme theme(dark ? "Adwaita-dark" : "Adwaita");
        AgentHost f;
        startWaiting(f);
        Window w(f, 800, 600);
        ConfirmationRequest request = reading("The forms on this page, as Morvane reads them: " + form("/order", 16) + ".");
        // Clears the short summary that the helper filled in, so that the details hold exactly the
        // twelve lines added next.
        request.summary.clear();
        for (int i = 0; i < 12; ++i) request.summary += "Line " + std::to_string(i) + " of what the order holds.\n";
        request.note = "Its step limit grows by 4 to fit.";
        Asking asking(f, request);
        ASSERT_TRUE(runUntil([&] {
            auto* allow = named(*w.root, "morvane-confirm");
            return allow && allow->get_mapped() && allow->get_height() > 0;
        }));
        settle(w.window);
        std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
        EXPECT_TRUE(writeWidgetSnapshot(w.window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) /
                                                      (std::string("agent-card-full-800x600") + (dark ? "-dark" : "-light") + ".png")));
        // The composer's parts and the card's note and buttons compete for the same height, so all
        // of them are checked together. A failure prints the top and the height: 590+36 would end
        // at 626, past the window's 600.
        for (const char* name : {"morvane-composer-bar", "morvane-send", "morvane-composer-options", "morvane-confirm", "morvane-deny",
                                 "morvane-confirm-note"}) {
            Gtk::Widget* widget = named(*w.root, name);
            ASSERT_TRUE(widget) << name;
            EXPECT_TRUE(w.inside(*widget)) << name << " is out of the window at " << boundsIn(*widget, w.window).get_y() << "+"
                                           << boundsIn(*widget, w.window).get_height();
        }
        // The approval is answered before the question is asked, so the question is measured
        // without it. The turn is still hanging, so the agent can go on asking.
        asking.deny();

        // So does a question of many choices.
        std::vector<std::string> options;
        for (int i = 0; i < 8; ++i) options.push_back("Choice " + std::to_string(i) + ": a table by the window, for two, at eight");
        // The callback below writes to this local by reference, so the wait after the question is
        // answered must see it set before the pass ends.
        bool answered = false;
        auto question = spawn(f.agent->ask({{"Which table would you like for Friday evening, and how should we seat you?", options, false}},
                                           f.agent->displayedID()),
                              [&](std::optional<std::string>) { answered = true; });
        ASSERT_TRUE(runUntil([&] {
            auto* submit = named(*w.root, "morvane-question-submit");
            return submit && submit->get_mapped() && submit->get_height() > 0;
        }));
        settle(w.window);
        EXPECT_TRUE(writeWidgetSnapshot(w.window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) /
                                                      (std::string("agent-question-full-800x600") + (dark ? "-dark" : "-light") + ".png")));
        for (const char* name : {"morvane-composer-bar", "morvane-send", "morvane-question-submit"}) {
            Gtk::Widget* widget = named(*w.root, name);
            ASSERT_TRUE(widget) << name;
            EXPECT_TRUE(w.inside(*widget)) << name << " is out of the window, with a question up";
        }
        // No choice is given, which still ends the ask: the callback runs, and only then is the
        // agent stopped.
        f.agent->answerQuestions(std::nullopt);
        ASSERT_TRUE(runUntil([&] { return answered; }));
        f.agent->stop();
        ASSERT_TRUE(f.idle(f.agent->displayedID()));
    }
}

// Each card is read from its start, however far the last one was scrolled; of many long forms,
// each choice shows whole in words of a bounded length.
TEST(AgentCardsLook, EachApprovalCardStartsAtItsTopAndEachLongChoiceShowsWhole) {
    AgentHost f;
    startWaiting(f);
    Window w(f, 1280, 820);
    // Twelve forms, one to a line, so that the reading is taller than its box even in the large
    // window. A reading that did not scroll could not show whether the position is reset.
    std::string words = "What the page would send, as Morvane read it:";
    for (int i = 0; i < 12; ++i) words += "\n" + form("/order/" + std::to_string(i), 4);
    Gtk::ScrolledWindow* scroller = nullptr;
    // Besides being on show, the reading must have more height than its page; before layout gives
    // it that, moving the scroll position would do nothing. It also refreshes `scroller`, so each
    // card is examined through what is in the window then.
    auto shown = [&] {
        scroller = dynamic_cast<Gtk::ScrolledWindow*>(named(*w.root, "morvane-confirm-reading-scroller"));
        return scroller && scroller->get_mapped() && scroller->get_height() > 0 &&
               scroller->get_vadjustment()->get_upper() > scroller->get_vadjustment()->get_page_size();
    };
    {
        Asking first(f, reading(words));
        ASSERT_TRUE(runUntil(shown));
        auto adjustment = scroller->get_vadjustment();
        // The furthest an adjustment goes is its upper end less one page, which is the bottom of
        // the text.
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
        // Makes sure the first card really was scrolled; otherwise the zero expected of the second
        // would prove nothing.
        ASSERT_GT(adjustment->get_value(), 0);
        first.deny();
    }
    {
        Asking second(f, reading(words + "\nand one more"));
        ASSERT_TRUE(runUntil(shown));
        // The position is read only once the new card has settled, since its text and layout
        // arrive over several turns of the main loop.
        settle(w.window);
        EXPECT_EQ(scroller->get_vadjustment()->get_value(), 0);
        second.deny();
    }

    // Sixteen forms of twenty long fields: the reading is cut where it would take the panel seconds
    // to lay out, and nothing of what it shows is cut off.
    std::string forms = "The forms on this page, as Morvane reads them: ";
    // The values alone come to 16 × 20 × 80 = 25,600 characters, several times what the reading
    // may show, so it is bound to be cut.
    for (int i = 0; i < 16; ++i) forms += (i ? "; " : "") + form("/form/" + std::to_string(i), 20, std::string(80, 'v'));
    Asking many(f, reading(forms));
    Gtk::Label* label = nullptr;
    // The label may still hold the last card's words, which begin differently, so the wait is for
    // the start of this text. Only the first 200 characters are compared, because the end is cut
    // off.
    ASSERT_TRUE(runUntil([&] {
        label = dynamic_cast<Gtk::Label*>(named(*w.root, "morvane-confirm-reading"));
        return label && std::string(label->get_text()).starts_with(forms.substr(0, 200));
    }));
    settle(w.window);
    const std::string text = label->get_text();
    // The last of the 3601 characters is the "…". Being cut in characters must not also mean being
    // clipped in height, so the label is still checked as whole.
    EXPECT_LE(g_utf8_strlen(text.c_str(), -1), 3601);
    EXPECT_TRUE(text.ends_with("\u2026"));
    EXPECT_TRUE(whole(*label));
    many.deny();
    f.agent->stop();
    ASSERT_TRUE(f.idle(f.agent->displayedID()));
}

}  // namespace
}  // namespace morvane
