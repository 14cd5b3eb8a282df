/*
 * Checks the skill icon, the draft card and the skills settings page, the latter two in real
 * windows over an AgentHost. Skills are folders under the host's data/skills, so a test writes
 * them before it builds the page that lists them, while on and off choices end up in the browser's
 * pad settings. Widgets are looked up by name among mapped ones only, so finding one means that it
 * is on show. Questions the page would ask are answered through its state and confirm methods, and
 * the last test follows alerts that are queued but not yet shown.
 */
#include <filesystem>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Skills/SkillIconSite.h"
#include "MorvaneKit/Skills/SkillsChanged.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillDraftCard.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillIcon.h"
#include "MorvaneMac/UI/Skills/PadSkillsSettings.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::runUntil;

// An unmapped widget of that name doesn't end the search, which goes on into its children and
// siblings. A null result can therefore mean hidden as well as absent.
Gtk::Widget* find(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name && root.get_mapped()) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = find(*child, name)) return found;
    return nullptr;
}
// Each mapped label's text is followed by a bar, so looking for "Do mine.|" pins the end of a
// label, though not its start.
std::string texts(Gtk::Widget* widget) {
    if (!widget) return "<none>";
    std::string out;
    if (auto* label = dynamic_cast<Gtk::Label*>(widget); label && label->get_mapped()) out += label->get_text() + "|";
    for (auto* child = widget->get_first_child(); child; child = child->get_next_sibling()) out += texts(child);
    return out;
}
void click(Gtk::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    g_signal_emit_by_name(widget->gobj(), "clicked");
}

// Declared after the widget it shows, so it is destroyed first and the window goes while its child
// still exists.
struct Shown {
    Gtk::Window window;
    explicit Shown(Gtk::Widget& child) {
        window.set_default_size(720, 900);
        window.set_child(child);
        window.present();
    }
    ~Shown() { window.destroy(); }
};

void write(const std::filesystem::path& path, const std::string& text) { ASSERT_TRUE(writeFileAtomically(path, text)); }
// The header must bring its own newline, because the closing --- follows it directly. For "mine"
// with "platform: ipad\n" the last header line is platform: ipad, then come --- and the body "Do
// mine."
std::string skillText(const std::string& name, const std::string& header = "") {
    return "---\nname: " + name + "\ndescription: About " + name + ".\n" + header + "---\nDo " + name + ".\n";
}

TEST(SkillIconView, ShowsTheSymbolOrTheBookAndNeverAsksForALocalSite) {
    // No AgentHost is made in this test, so it starts GTK itself; calling gtk_init again does
    // nothing.
    gtk_init();
    struct Case { std::optional<SkillIcon> icon; std::string shown; };
    // Three different cases end at the book: no icon, a symbol that doesn't exist, and a site that
    // is local.
    for (const auto& c : std::vector<Case>{{std::nullopt, "book.pages"},
                                           {SkillIcon{SkillIcon::Kind::symbol, "sparkles"}, "sparkles"},
                                           {SkillIcon{SkillIcon::Kind::symbol, "no.such.symbol"}, "book.pages"},
                                           {SkillIcon{SkillIcon::Kind::site, "localhost:8080"}, "book.pages"}}) {
        MorvaneSkillIcon icon(c.icon, 24);
        EXPECT_EQ(icon.shown(), c.shown);
    }
    struct Host { std::string host; bool isPublic; };
    // The check takes a bare name: example.com passes, but the same name with a port or a user in
    // front is refused, as are addresses and names without a dot.
    for (const auto& h : std::vector<Host>{{"mail.google.com", true}, {"example.com", true}, {"localhost", false},
                                           {"a.localhost", false}, {"printer.local", false}, {"127.0.0.1", false},
                                           {"10.0.0.1", false}, {"[::1]", false}, {"example.com:8080", false},
                                           {"user@example.com", false}, {"intranet", false}, {"nas.home.arpa", false},
                                           {"xn--bcher-kva.de", true}}) {
        EXPECT_EQ(SkillIconSite::isPublicName(h.host), h.isPublic) << h.host;
    }
    // A name that resolves to a private address is refused after the lookup.
    std::optional<bool> answer;
    // The answer is asserted without turning the main loop, so for this name the callback has to
    // run before checkResolved returns.
    SkillIconSite::checkResolved("localhost.", [&](bool ok) { answer = ok; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST(SkillDraftCardView, ShowsTheDraftAndSavesIt) {
    test::AgentHost h;
    MorvaneSkillDraftCard card(h.agent);
    Shown shown(card);
    ModelResponse r;
    r.content = {JSONValue::object({{"type", "tool_use"}, {"id", "toolu_w"}, {"name", "write_skill"},
                                    {"input", *JSONValue::parse(R"({"name":"notes","title":"Tidy notes","description":"Tidies notes.",
                                        "body":"1. Read.\n2. Tidy.","keywords":["tidy"]})")}})};
    r.stopReason = "tool_use";
    // Both replies are queued before the message goes out: first the tool call that makes the
    // draft, then the closing answer for the same run.
    h.script->replies.push_back({r});
    h.script->answer("Done.");
    const UUID chat = h.agent->displayedID();
    h.agent->send("Make a skill", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return card.get_mapped() && find(card, "morvane-skill-save"); }, 30s));
    const std::string shownText = texts(&card);
    // The keyword "tidy" from the tool's input is expected as a sentence about when the skill
    // applies, not as the bare word.
    for (const char* part : {"Tidy notes|", "Custom skill draft \u00B7 not saved yet|", "Tidies notes.|", "When a message says \u201Ctidy\u201D|",
                             "1. Read.\n2. Tidy.|"})
        EXPECT_NE(shownText.find(part), std::string::npos) << part << " in " << shownText;
    click(find(card, "morvane-skill-save"));
    ASSERT_TRUE(h.idle(chat));
    EXPECT_FALSE(card.get_visible());
    EXPECT_TRUE(std::filesystem::exists(h.folder / "data/skills/notes/SKILL.md"));
}

TEST(SkillsSettingsView, ListsSwitchesImportsAndDeletes) {
    test::AgentHost h;
    const auto data = h.folder / "data";
    // One folder for each case: a valid skill with a permission and a second file, one without the
    // header, and one for another platform. The second file matters again when the skill is
    // replaced.
    write(data / "skills/mine/SKILL.md", skillText("mine", "permissions: [Calendars]\n"));
    write(data / "skills/mine/extra.md", "x");
    write(data / "skills/broken/SKILL.md", "nothing");
    write(data / "skills/ipad-only/SKILL.md", skillText("ipad-only", "platform: ipad\n"));
    PadSkillsSettings page(h.browser);
    page.showsDialogs = false;
    Shown shown(page);
    int changes = 0;
    auto counting = skillsChanged().connect([&] { ++changes; });

    ASSERT_TRUE(runUntil([&] { return find(page, "pad-skill-mine") != nullptr; }));
    EXPECT_TRUE(find(page, "pad-skill-skill-creator"));
    EXPECT_FALSE(find(page, "pad-skill-ipad-only"));
    EXPECT_TRUE(find(page, "pad-skill-permissions-mine"));
    // Exact equality also shows that the skill for the other platform is left out silently, with
    // no problem reported for it.
    EXPECT_EQ(texts(find(page, "skills-yours-footer")), "broken: SKILL.md must start with a --- line, then the skill's name and description.|");
    // In a page taller than the list, each card is only as tall as its rows.
    for (const char* id : {"skills-builtin", "skills-yours"}) {
        Gtk::Widget* card = find(page, id);
        ASSERT_NE(card, nullptr) << id;
        // An unallocated card has height 0, which would pass the upper bound below without proving
        // anything.
        ASSERT_TRUE(runUntil([&] { return card->get_height() > 0; })) << id;
        int minimum = 0, natural = 0, b1 = 0, b2 = 0;
        // Natural height depends on the width, as wrapped text grows taller when narrower, so the
        // card is measured at the width it really has. One pixel of slack is allowed.
        card->measure(Gtk::Orientation::VERTICAL, card->get_width(), minimum, natural, b1, b2);
        EXPECT_LE(card->get_height(), natural + 1) << id;
        EXPECT_FALSE(card->compute_expand(Gtk::Orientation::VERTICAL)) << id;
    }

    // The switch writes the settings only while it differs from the default.
    auto* toggle = dynamic_cast<Gtk::Switch*>(find(page, "pad-toggle-skill-mine"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->get_active());
    toggle->set_active(false);
    // The skill is on by default, so off stores mine as false, and on again removes the entry
    // instead of storing true.
    EXPECT_EQ(h.browser->padSettings().value().skills, (SkillSwitches{{"mine", false}}));
    toggle->set_active(true);
    EXPECT_TRUE(h.browser->padSettings().value().skills.empty());

    // A skill's page, and back.
    click(find(page, "pad-skill-mine"));
    ASSERT_TRUE(runUntil([&] { return find(page, "pad-skill-page") != nullptr; }));
    const std::string pageText = texts(find(page, "pad-skill-page"));
    for (const char* part : {"Only when the agent picks it for a task, or you mention it.|", "Type $mine in a message to give it to the agent.|",
                             "Tablet and desktop|", "Yours, kept on this computer|", "Also in this skill: extra.md|", "Do mine.|", "Delete this skill|",
                             "Turn on Calendars for Morvane in the system settings.|"})
        EXPECT_NE(pageText.find(part), std::string::npos) << part << " in " << pageText;
    click(find(page, "pad-skill-back"));
    // Waits for both halves of the change, the skill's page gone and the list's row mapped again.
    ASSERT_TRUE(runUntil([&] { return find(page, "pad-skill-page") == nullptr && find(page, "pad-skill-mine"); }));

    // A new name installs at once and opens; one of the user's asks first; a built-in's is refused.
    write(h.folder / "pick-new/SKILL.md", skillText("fresh", "default: off\n"));
    page.imported(h.folder / "pick-new");
    EXPECT_EQ(page.opened.peek(), "fresh");
    // The file says default: off, yet a skill the user imports starts switched on.
    EXPECT_TRUE(page.library().isOn("fresh"));
    // The import alone raised the signal; flipping the switch twice above did not.
    EXPECT_EQ(changes, 1);
    write(h.folder / "pick-mine/SKILL.md", skillText("mine"));
    page.imported(h.folder / "pick-mine");
    ASSERT_TRUE(page.replacing.peek());
    page.confirmReplace();
    // Replacing swaps the whole folder. A merge would have left extra.md from the earlier copy.
    EXPECT_FALSE(std::filesystem::exists(data / "skills/mine/extra.md"));
    write(h.folder / "pick-builtin/SKILL.md", skillText("skill-creator"));
    page.imported(h.folder / "pick-builtin");
    // The clash is found by the name inside SKILL.md, as the picked folder is called pick-builtin.
    EXPECT_EQ(page.problem.peek(),
              "Morvane has a built-in skill called \u201Cskill-creator\u201D. Change the name in SKILL.md and import it again.");
    // Clears the message, so the next import's problem can't be mistaken for this one.
    page.dismissAlert();
    page.imported(h.folder / "nothing-here");
    EXPECT_EQ(page.problem.peek(), "nothing-here can't be read.");
    page.dismissAlert();

    // Scripts in the page's own world only by the user's grant.
    write(h.folder / "pick-world/SKILL.md", skillText("world", "pageWorld: true\n"));
    page.imported(h.folder / "pick-world");
    ASSERT_TRUE(page.granting.peek());
    EXPECT_FALSE(std::filesystem::exists(data / "skills/world"));
    // Refusing the grant still installs the skill, only with pageWorld off. Until the answer,
    // nothing is on disk.
    page.grant(false);
    EXPECT_FALSE(page.library().registry.peek().item("world")->skill().pageWorld);

    // Deleting from the page ends on the list and forgets the switch.
    page.library().set("world", false);
    page.deleting = *page.library().registry.peek().item("world");
    page.confirmDelete();
    EXPECT_FALSE(std::filesystem::exists(data / "skills/world"));
    EXPECT_FALSE(page.opened.peek());
    EXPECT_FALSE(h.browser->padSettings().value().skills.contains("world"));
}

// Each key typed in the settings search builds the section anew: a Skills page that goes with
// its alert still to come (each queues one on its way in) takes the alert with it, and the next
// turns of the main loop show nothing of it.
TEST(SkillsSettingsView, APageThatGoesBeforeItsAlertTakesTheAlertWithIt) {
    test::AgentHost h;
    Gtk::Window window;
    window.set_default_size(720, 900);
    window.present();
    // Counts alerts among all top-level windows of the process, which is why the test compares
    // with a count taken beforehand.
    auto dialogs = [] {
        int count = 0;
        for (auto* top : Gtk::Window::list_toplevels()) count += dynamic_cast<Gtk::MessageDialog*>(top) != nullptr;
        return count;
    };
    const int before = dialogs();
    std::vector<sigc::connection> alerts;
    for (int key = 0; key < 6; ++key) {
        // Managed, so the window's set_child destroys the page it replaces. A page owned by this
        // scope would not go that way.
        auto* page = Gtk::make_managed<PadSkillsSettings>(h.browser);
        page->problem = "A problem the page had";
        alerts.push_back(page->alertComing());
        EXPECT_TRUE(alerts.back().connected()) << "no alert is due";
        window.set_child(*page);  // the page before goes
    }
    // The loop's set_child calls removed the first five pages; this removes the sixth.
    window.unset_child();
    // Gone before any turn ran: no alert is due for a page that went.
    for (const auto& alert : alerts) EXPECT_FALSE(alert.connected()) << "an alert outlived its page";
    // Every turn the pages queued, and the ones those queue, until none is due.
    for (int turn = 0; turn < 10000 && g_main_context_iteration(nullptr, FALSE); ++turn) {
    }
    // The turns above never block and stop at 10000, so a source that keeps queuing itself can't
    // hang the test before this count.
    EXPECT_EQ(dialogs(), before);
    window.destroy();
}

}  // namespace
}  // namespace morvane
