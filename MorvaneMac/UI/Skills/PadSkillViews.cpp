/*
 * Builds the skills list's rows and the page of a single skill out of GTK widgets. Both
 * constructors read the SkillItem once and copy its texts into labels, so a changed skill needs a
 * new row or page. The switch is the exception: bindSwitch ties it to the SkillLibrary in both
 * directions. Opening, going back and deleting are left to the callbacks passed in. The page is
 * put together from card() and row(), with rowsOf() finding the place inside a card where rows go.
 */
#include "MorvaneMac/UI/Skills/PadSkillViews.h"

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Skills/SkillWords.h"
#include "MorvaneKit/Skills/SkillLibrary.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillIcon.h"

namespace morvane {

namespace PadSkillViews {

// Returns the outer box, not the one that takes rows; callers reach that through rowsOf(). An
// empty title or footer adds no label, so the delete card, which has neither, holds just its rows
// box. The result is managed, so the container it is appended to takes care of its lifetime.
Gtk::Box* card(const std::string& title, const std::string& footer, const std::string& id) {
    auto* outer = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    if (!id.empty()) outer->set_name(id);
    if (!title.empty()) {
        auto* heading = Gtk::make_managed<Gtk::Label>(title);
        heading->add_css_class("pad-skills-card-title");
        heading->set_xalign(0);
        outer->append(*heading);
    }
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    // This class is also the mark rowsOf() searches for, so renaming it here alone would break
    // that search.
    rows->add_css_class("pad-skills-card");
    outer->append(*rows);
    if (!footer.empty()) {
        auto* foot = Gtk::make_managed<Gtk::Label>(footer);
        foot->add_css_class("pad-skills-footer");
        foot->set_xalign(0);
        foot->set_wrap(true);
        // The footer's name derives from the card's: "pad-skill-instructions" gives
        // "pad-skill-instructions-footer".
        foot->set_name(id + "-footer");
        outer->append(*foot);
    }
    return outer;
}

Gtk::Box* row(const std::string& title, const std::string& detail, const std::string& id) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    box->set_margin_start(16);
    box->set_margin_end(16);
    box->set_margin_top(10);
    box->set_margin_bottom(10);
    if (!id.empty()) box->set_name(id);
    auto* t = Gtk::make_managed<Gtk::Label>(title);
    t->add_css_class("pad-skill-row-title");
    t->set_xalign(0);
    box->append(*t);
    if (!detail.empty()) {
        auto* d = Gtk::make_managed<Gtk::Label>(detail);
        d->add_css_class("pad-skill-row-detail");
        d->set_xalign(0);
        d->set_wrap(true);
        d->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
        box->append(*d);
    }
    // Joins both texts into one accessible label, for example "From: Built into Morvane"; without
    // a detail the title stands alone, with no trailing colon.
    PadDraw::label(*box, detail.empty() ? title : title + ": " + detail);
    return box;
}

}  // namespace PadSkillViews

namespace {

// Expects a box made by PadSkillViews::card, which always contains a "pad-skills-card" child.
// Searching by class works with or without a title, since the title shifts the rows from first
// child to second.
Gtk::Box& rowsOf(Gtk::Box& card) {
    // The card's second child holds its rows (after the title when there is one).
    Gtk::Widget* child = card.get_first_child();
    while (child && !child->has_css_class("pad-skills-card")) child = child->get_next_sibling();
    return *static_cast<Gtk::Box*>(child);
}

// Keeps a switch and the library's on/off state in step. The switch and the library are captured
// by reference and must outlive the binding; the name is copied, as the caller's skill may not
// last that long. The token goes into a field declared after the switch, so it is released before
// the switch is destroyed.
void bindSwitch(Gtk::Switch& toggle, SkillLibrary& library, const std::string& name, ObservationToken& token) {
    token = observeUpdates([&toggle, &library, name] { toggle.set_active(library.isOn(name)); });
    toggle.property_active().signal_changed().connect([&toggle, &library, name] {
        // set_active from the observer also fires this signal. The states are then equal and
        // nothing is written, which stops the update from going round in a circle; a user's click
        // makes them differ and reaches the library.
        if (toggle.get_active() != library.isOn(name)) library.set(name, toggle.get_active());
    });
}

}  // namespace

// The item is used just during construction, while the library has to outlive the row because the
// switch keeps a reference to it. askDelete is used for the user's own skills alone.
PadSkillRow::PadSkillRow(const SkillItem& item, SkillLibrary& library, std::function<void()> open, std::function<void()> askDelete)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 12) {
    SkillViews::installStyle();
    const SkillFile& skill = item.skill();
    set_size_request(-1, 52);
    set_margin_start(14);
    set_margin_end(14);
    set_margin_top(8);
    set_margin_bottom(8);

    // The button covers the icon and texts but not the switch, which is its sibling, so flipping
    // the switch doesn't open the page.
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("pad-skill-open");
    button->set_hexpand(true);
    PadDraw::identify(*button, ("pad-skill-" + skill.name).c_str(), skill.title.c_str());
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    content->append(*Gtk::make_managed<MorvaneSkillIcon>(skill.icon, 30));
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    column->set_hexpand(true);
    auto* title = Gtk::make_managed<Gtk::Label>(skill.title);
    title->add_css_class("pad-skill-title");
    title->set_xalign(0);
    column->append(*title);
    auto* description = Gtk::make_managed<Gtk::Label>(skill.description);
    description->add_css_class("pad-skill-description");
    description->set_xalign(0);
    description->set_wrap(true);
    // Together with wrapping and the ellipsis, this caps a long description at two lines and keeps
    // row heights close to each other.
    description->set_lines(2);
    description->set_ellipsize(Pango::EllipsizeMode::END);
    column->append(*description);
    // The permissions line exists just for skills that have something to list; otherwise the
    // column ends with the description.
    if (auto needs = SkillWords::permissions(skill)) {
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        line->add_css_class("pad-skill-permissions");
        line->append(*PadDraw::symbolImage("lock.shield", 12));
        line->append(*Gtk::make_managed<Gtk::Label>(*needs));
        line->set_name("pad-skill-permissions-" + skill.name);
        column->append(*line);
    }
    content->append(*column);
    button->set_child(*content);
    button->signal_clicked().connect(open);
    append(*button);

    switch_.set_valign(Gtk::Align::CENTER);
    PadDraw::identify(switch_, ("pad-toggle-skill-" + skill.name).c_str(), skill.title.c_str());
    bindSwitch(switch_, library, skill.name, switched_);
    append(switch_);

    if (item.origin == SkillOrigin::yours) {
        // The lambdas below capture this pointer to the field, so they stay valid as long as the
        // row does.
        Gtk::Popover* menu = &menu_;
        auto* entries = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
        auto* openEntry = Gtk::make_managed<Gtk::Button>("Open");
        auto* deleteEntry = Gtk::make_managed<Gtk::Button>("Delete\u2026");
        openEntry->add_css_class("flat");
        deleteEntry->add_css_class("flat");
        deleteEntry->add_css_class("pad-skill-delete");
        // The menu is closed before the callback runs, and the row isn't touched afterwards, so
        // the callback may lead to the list being rebuilt.
        openEntry->signal_clicked().connect([menu, open] { menu->popdown(), open(); });
        deleteEntry->signal_clicked().connect([menu, askDelete] { menu->popdown(), askDelete(); });
        entries->append(*openEntry);
        entries->append(*deleteEntry);
        menu_.set_child(*entries);
        // A popover isn't appended like a normal child; it is attached to the row by hand, and the
        // destructor has to detach it by hand too.
        menu_.set_parent(*this);
        menu_.set_name("pad-skill-menu-" + skill.name);
        auto click = Gtk::GestureClick::create();
        click->set_button(GDK_BUTTON_SECONDARY);
        click->signal_pressed().connect([menu](int, double x, double y) {
            // The click's coordinates are relative to the row, which is also the menu's parent, so
            // they can be used unchanged. The one pixel rectangle makes the menu point at the
            // click rather than at the whole row.
            Gdk::Rectangle at(int(x), int(y), 1, 1);
            menu->set_pointing_to(at);
            menu->popup();
        });
        add_controller(click);
    }
}

// GTK expects a manually attached popover to be detached before its parent is finalized. Rows of
// skills that aren't the user's own didn't attach the menu, hence the check.
PadSkillRow::~PadSkillRow() {
    if (menu_.get_parent()) menu_.unparent();
}

// Lays out the page from top to bottom: back button, header with switch, usage card, instructions
// and, for the user's own skills, the delete card. As with the row, the library must outlive the
// page.
PadSkillPage::PadSkillPage(const SkillItem& item, SkillLibrary& library, std::function<void()> back, std::function<void()> askDelete) {
    SkillViews::installStyle();
    const SkillFile& skill = item.skill();
    set_name("pad-skill-page");
    add_css_class("pad-skills-page");
    // No horizontal scrolling, so long texts wrap to the page's width and the page grows
    // downwards.
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_hexpand(true);
    set_vexpand(true);

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 18);
    column->set_margin_start(36);
    column->set_margin_end(36);
    column->set_margin_top(34);
    column->set_margin_bottom(48);
    column->set_halign(Gtk::Align::FILL);

    auto* backButton = Gtk::make_managed<Gtk::Button>();
    auto* backContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    backContent->append(*PadDraw::symbolImage("chevron.left", 14));
    backContent->append(*Gtk::make_managed<Gtk::Label>("Skills"));
    backButton->set_child(*backContent);
    backButton->add_css_class("pad-skill-back");
    backButton->set_halign(Gtk::Align::START);
    PadDraw::identify(*backButton, "pad-skill-back", "Skills");
    backButton->signal_clicked().connect(back);
    column->append(*backButton);

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    auto* icon = Gtk::make_managed<MorvaneSkillIcon>(skill.icon, 44);
    icon->set_valign(Gtk::Align::START);
    header->append(*icon);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    titles->set_hexpand(true);
    auto* title = Gtk::make_managed<Gtk::Label>(skill.title);
    title->add_css_class("pad-skill-page-title");
    title->set_xalign(0);
    title->set_name("pad-skill-title");
    titles->append(*title);
    auto* description = Gtk::make_managed<Gtk::Label>(skill.description);
    description->add_css_class("pad-skill-page-description");
    description->set_xalign(0);
    description->set_wrap(true);
    titles->append(*description);
    header->append(*titles);
    switch_.set_valign(Gtk::Align::START);
    PadDraw::identify(switch_, ("pad-toggle-skill-" + skill.name).c_str(), skill.title.c_str());
    bindSwitch(switch_, library, skill.name, switched_);
    header->append(switch_);
    column->append(*header);

    auto* used = PadSkillViews::card("When it's used", "", "pad-skill-when");
    Gtk::Box& usedRows = rowsOf(*used);
    // This row appears for every skill: without triggers, the fallback sentence says when the
    // skill still comes in.
    usedRows.append(*PadSkillViews::row("On its own", SkillWords::triggers(skill).value_or(
                                                          "Only when the agent picks it for a task, or you mention it.")));
    // The skill's name is what gets typed, not its title: a skill named "tidy" reads "Type $tidy
    // in a message to give it to the agent."
    usedRows.append(*PadSkillViews::row("Mention it", "Type $" + skill.name + " in a message to give it to the agent."));
    usedRows.append(*PadSkillViews::row("Works on", SkillWords::platforms(skill)));
    // Needs and permission steps are optional, and a skill without them gets no row instead of an
    // empty one.
    if (auto needs = SkillWords::needs(skill)) usedRows.append(*PadSkillViews::row("Needs", *needs));
    if (auto steps = SkillWords::permissionSteps(skill)) usedRows.append(*PadSkillViews::row("Permission", *steps));
    usedRows.append(*PadSkillViews::row("From", item.origin == SkillOrigin::yours ? "Yours, kept on " + std::string(PlatformWords::thisComputer) : std::string("Built into Morvane")));
    column->append(*used);

    std::string others;
    // The separator goes before each file but the first: "a.md" and "b.md" become "a.md, b.md".
    // With no files the string stays empty, and the card below gets no footer.
    for (const auto& f : item.folder.files) others += (others.empty() ? "" : ", ") + f;
    auto* instructions = PadSkillViews::card("Instructions", others.empty() ? "" : "Also in this skill: " + others, "pad-skill-instructions");
    // An empty body gets a placeholder, so the card doesn't show up blank.
    auto* body = Gtk::make_managed<Gtk::Label>(skill.body.empty() ? "No instructions." : skill.body);
    body->add_css_class("pad-skill-body");
    body->set_xalign(0);
    body->set_wrap(true);
    body->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    body->set_selectable(true);
    body->set_name("pad-skill-body");
    rowsOf(*instructions).append(*body);
    column->append(*instructions);

    if (item.origin == SkillOrigin::yours) {
        // The card has no title or footer, so its line carries the explanation and the button side
        // by side.
        auto* danger = PadSkillViews::card("", "", "pad-skill-delete-card");
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        line->set_margin_start(16);
        line->set_margin_end(16);
        line->set_margin_top(10);
        line->set_margin_bottom(10);
        auto* label = Gtk::make_managed<Gtk::Label>("Delete this skill");
        label->set_hexpand(true);
        label->set_xalign(0);
        line->append(*label);
        auto* remove = Gtk::make_managed<Gtk::Button>("Delete\u2026");
        remove->add_css_class("pad-skill-delete");
        PadDraw::identify(*remove, "pad-button-delete-skill", "Delete this skill");
        // The button just calls askDelete; the page itself removes nothing and doesn't close.
        remove->signal_clicked().connect(askDelete);
        line->append(*remove);
        rowsOf(*danger).append(*line);
        column->append(*danger);
    }

    // A box can't scroll by itself, so GTK puts it in a viewport inside the scrolled window.
    set_child(*column);
}

}  // namespace morvane
