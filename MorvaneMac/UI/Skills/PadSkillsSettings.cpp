/*
 * Draws the skills page from a skill library and runs imports and deletions as a chain of
 * questions. What shows depends on observed values: `opened` picks between the list and one
 * skill's page, while `problem`, `replacing`, `granting` and `deleting` each hold something that
 * waits on an alert. Setting one is enough to move the page on, because one observer redraws and
 * another schedules showAlert. A picked file passes through imported, perhaps confirmReplace and
 * grant, and ends in install. Installing and deleting emit skillsChanged, on which the page has
 * its library reload.
 */
#include "MorvaneMac/UI/Skills/PadSkillsSettings.h"

#include <utility>

#include "MorvaneKit/Skills/BuiltinSkills.h"
#include "MorvaneKit/Skills/SkillsChanged.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Settings/PadSettingsControls.h"
#include "MorvaneMac/UI/Skills/MorvaneSkillIcon.h"
#include "MorvaneMac/UI/Skills/PadSkillViews.h"

namespace morvane {

PadSkillsSettings::PadSkillsSettings(std::shared_ptr<MacBrowser> browser)
    : Gtk::Box(Gtk::Orientation::VERTICAL), browser_(std::move(browser)) {
    SkillViews::installStyle();
    set_name("pad-skills-settings");
    add_css_class("pad-skills-page");
    set_hexpand(true);
    set_vexpand(true);
    // The library's callbacks hold this plain pointer. It stays valid for them because browser_ is
    // declared before library_ and so is destroyed after it.
    MacBrowser* b = browser_.get();
    library_ = std::make_unique<SkillLibrary>(
        b->dataFolder(), SkillPlatform::mac, MacAgent::skillToolNames(), BuiltinSkills::all(),
        [b] { return b->padSettings().value().skills; },
        [b](SkillSwitches switches) { b->padSettings().update([&](MobilePadSettings& s) { s.skills = std::move(switches); }); });
    content_.set_vexpand(true);
    append(content_);
    changed_ = skillsChanged().connect([this] { library_->reload(); });
    redraw_ = observeUpdates([this] { rebuild(); });
    // The four reads only register what this observer watches; showAlert looks at the values
    // itself with peek. While an idle call is pending, further changes add no second one, so
    // clearing `replacing` and then setting `granting` leads to a single alert. The idle slot
    // returns false and runs once, after which the next change can schedule another.
    alerts_ = observeUpdates([this] {
        (void)problem.get(), (void)replacing.get(), (void)granting.get(), (void)deleting.get();
        // One alert a turn later, over a settled page; a search that rebuilds settings may take
        // the page away first, and the alert goes with it.
        if (!alertLater_.connected())
            alertLater_ = Glib::signal_idle().connect(sigc::track_obj([this] { showAlert(); return false; }, *this));
    });
}

PadSkillsSettings::~PadSkillsSettings() {
    alertLater_.disconnect();
    // This slot holds a plain `this` and isn't tracked, so it has to be cut before the page goes.
    changed_.disconnect();
    // Its buttons answer this page.
    delete std::exchange(dialog_, nullptr);
}

void PadSkillsSettings::rebuild() {
    // Redrawn when the registry, the broken folders or the shown skill change; switches redraw themselves.
    const SkillRegistry& registry = library_->registry.get();
    (void)library_->broken.get();
    const std::optional<std::string> shown = opened.get();
    while (auto* child = content_.get_first_child()) content_.remove(*child);
    // A name the registry no longer knows falls through to the list, even though `opened` still
    // holds it.
    if (shown)
        if (const SkillItem* item = registry.item(*shown)) {
            // The delete callback outlives this call, so it keeps its own copy rather than a
            // pointer into the registry, whose contents may change on a reload.
            const SkillItem copy = *item;
            content_.append(*Gtk::make_managed<PadSkillPage>(
                copy, *library_, [this] { opened = std::nullopt; }, [this, copy] { deleting = copy; }));
            return;
        }
    auto* shownList = list();
    content_.append(*shownList);
    // A fresh list washes its search targets while the settings highlight names them.
    for (std::string id : {"skills-builtin", "skills-yours", "import-skill"})
        if (auto* target = PadSettingsPageView::find(*shownList, id)) PadSettingsControls::highlight(*target, browser_->settingsChrome(), id);
}

Gtk::Widget* PadSkillsSettings::list() {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_vexpand(true);
    scroller->set_name("pad-skills-list");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 18);
    column->set_margin_start(36);
    column->set_margin_end(36);
    column->set_margin_top(28);
    column->set_margin_bottom(40);

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    auto* title = Gtk::make_managed<Gtk::Label>("Skills");
    title->add_css_class("pad-skill-page-title");
    title->set_xalign(0);
    title->set_hexpand(true);
    header->append(*title);
    auto* importButton = Gtk::make_managed<Gtk::Button>("Import\u2026");
    importButton->add_css_class("pad-skill-import");
    importButton->set_valign(Gtk::Align::CENTER);
    PadDraw::identify(*importButton, "pad-button-import-skill", "Import\u2026");
    importButton->signal_clicked().connect([this] { pickImport(); });
    header->append(*importButton);
    column->append(*header);

    // Fills the box inside a card and returns it, so that the caller can add a placeholder row. It
    // relies on PadSkillViews::card putting a Gtk::Box with the class "pad-skills-card" among the
    // card's direct children; the cast isn't checked.
    auto addRows = [this](Gtk::Box& card, const std::vector<SkillItem>& items) {
        Gtk::Widget* rows = card.get_first_child();
        while (rows && !rows->has_css_class("pad-skills-card")) rows = rows->get_next_sibling();
        auto* box = static_cast<Gtk::Box*>(rows);
        for (const auto& item : items) {
            // The row's callbacks run long after `items` is gone, so they capture the name and the
            // skill by value.
            const std::string name = item.name();
            const SkillItem copy = item;
            box->append(*Gtk::make_managed<PadSkillRow>(item, *library_, [this, name] { opened = name; }, [this, copy] { deleting = copy; }));
        }
        return box;
    };
    auto* builtin = PadSkillViews::card("Built in", "", "skills-builtin");
    addRows(*builtin, library_->builtinListed());
    column->append(*builtin);

    // One line for each folder that couldn't be read as a skill, with a line break only between
    // entries: folders a and b with errors x and y give "a: x", a break, then "b: y". With none
    // broken the footer stays empty.
    std::string footer;
    for (const auto& broken : library_->broken.get()) footer += (footer.empty() ? "" : "\n") + broken.folder + ": " + broken.error.message();
    auto* yours = PadSkillViews::card("Yours", footer, "skills-yours");
    const auto mine = library_->yoursListed();
    Gtk::Box* rows = addRows(*yours, mine);
    if (mine.empty())
        rows->append(*PadSkillViews::row("No skills of yours yet",
                                         "Import a folder or .zip with a SKILL.md, or ask the agent to make one with Skill Creator.",
                                         "pad-skills-none"));
    column->append(*yours);
    scroller->set_child(*column);
    return scroller;
}

void PadSkillsSettings::pickImport() {
    // The response slot below captures this RefPtr, which keeps the chooser alive once the method
    // has returned; being no widget, it has no parent to hold it.
    auto chooser = Gtk::FileChooserNative::create("Choose a skill: a folder or a .zip with a SKILL.md in it.",
                                                  Gtk::FileChooser::Action::OPEN, "Import", "Cancel");
    if (auto* root = dynamic_cast<Gtk::Window*>(get_root())) chooser->set_transient_for(*root);
    auto filter = Gtk::FileFilter::create();
    filter->set_name("Skills");
    filter->add_mime_type("application/zip");
    filter->add_pattern("*.zip");
    filter->add_pattern("*.md");
    filter->add_mime_type("inode/directory");
    chooser->add_filter(filter);
    chooser->set_modal(true);
    // The chooser may answer after the page went with a search.
    chooser->signal_response().connect(sigc::track_obj([this, chooser](int response) {
        if (response == GTK_RESPONSE_ACCEPT)
            if (auto file = chooser->get_file()) imported(file->get_path());
    }, *this));
    chooser->show();
}

// Checks the pick without installing it, then lets the plan choose the next step. A built-in's
// name is refused with a message, a name already among the user's skills asks first, and a new one
// is installed at once unless it wants rights.
void PadSkillsSettings::imported(const std::filesystem::path& picked) {
    auto checked = library_->check(picked);
    if (!checked) {
        problem = checked.error().message();
        return;
    }
    switch (checked->plan.kind) {
        case SkillImport::Plan::Kind::builtinName:
            problem = *SkillImport::message(checked->plan, checked->candidate.skill.name);
            return;
        case SkillImport::Plan::Kind::replace: replacing = checked->candidate; return;
        case SkillImport::Plan::Kind::add:
            if (!SkillImport::rights(checked->candidate.skill).empty()) granting = checked->candidate;
            else install(checked->candidate, false);
            return;
    }
}

void PadSkillsSettings::confirmReplace() {
    // Copied out first, because clearing `replacing` on the next line empties the value. Clearing
    // it also keeps showAlert from asking the same question again ahead of the rights question.
    auto candidate = replacing.peek();
    replacing = std::nullopt;
    if (!candidate) return;
    // Agreeing to the replacement grants nothing: a skill that wants rights still goes on to the
    // second question, and only grant can pass true to install.
    if (!SkillImport::rights(candidate->skill).empty()) granting = *candidate;
    else install(*candidate, false);
}

void PadSkillsSettings::grant(bool allowed) {
    auto candidate = granting.peek();
    granting = std::nullopt;
    if (candidate) install(*candidate, allowed);
}

void PadSkillsSettings::install(const SkillImport::Candidate& candidate, bool grantRights) {
    auto installed = library_->install(candidate, grantRights);
    if (!installed) {
        problem = installed.error().message();
        return;
    }
    // A successful install may still hand back no item; the page then shows the list instead of a
    // skill.
    opened = *installed ? std::optional((*installed)->name()) : std::nullopt;
    skillsChanged().emit();
}

void PadSkillsSettings::confirmDelete() {
    auto item = deleting.peek();
    deleting = std::nullopt;
    if (!item) return;
    // A failed deletion keeps the skill's page open and reports the problem. The signal below goes
    // out either way, so the library reloads after a failure too.
    if (auto removed = library_->delete_(item->name()); !removed) problem = removed.error().message();
    else opened = std::nullopt;
    skillsChanged().emit();
}

void PadSkillsSettings::dismissAlert() {
    problem = std::nullopt;
    replacing = std::nullopt;
    granting = std::nullopt;
    deleting = std::nullopt;
}

void PadSkillsSettings::showAlert() {
    // With a dialog already up, the new state simply waits. Answering that dialog clears its own
    // value, which wakes the observer and brings the waiting alert up next. The order of the
    // branches below is the priority: problem, replace, rights, delete.
    if (!showsDialogs || dialog_) return;
    std::string title, message;
    std::vector<std::pair<std::string, std::function<void()>>> buttons;
    if (problem.peek()) {
        title = "Couldn't import the skill";
        message = *problem.peek();
        buttons = {{"OK", [this] { problem = std::nullopt; }}};
    } else if (const auto& candidate = replacing.peek()) {
        // The question names the installed skill by its own title, which may differ from the
        // picked one's; the picked title is used if the registry has no such skill.
        const SkillItem* mine = library_->registry.peek().item(candidate->skill.name);
        title = *SkillImport::message({SkillImport::Plan::Kind::replace, mine ? mine->skill().title : candidate->skill.title}, candidate->skill.name);
        message = "Its instructions and files are replaced by the ones you picked.";
        buttons = {{"Cancel", [this] { replacing = std::nullopt; }}, {"Replace", [this] { confirmReplace(); }}};
    } else if (const auto& asking = granting.peek()) {
        title = "Let \u201C" + asking->skill.title + "\u201D do more than guide the agent?";
        for (const auto& right : SkillImport::rights(asking->skill)) message += (message.empty() ? "" : "\n") + right;
        buttons = {{"Cancel", [this] { granting = std::nullopt; }},
                   {"Import Without It", [this] { grant(false); }},
                   {"Allow", [this] { grant(true); }}};
    } else if (const auto& item = deleting.peek()) {
        title = "Delete \u201C" + item->skill().title + "\u201D?";
        message = "The agent won't use it again. This can't be undone.";
        buttons = {{"Cancel", [this] { deleting = std::nullopt; }}, {"Delete", [this] { confirmDelete(); }}};
    } else {
        return;
    }
    // Markup is off, so a skill title containing < or & is shown as written. The dialog isn't
    // managed: the page owns it through dialog_ until it is answered.
    auto* dialog = new Gtk::MessageDialog(title, false, Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
    if (auto* root = dynamic_cast<Gtk::Window*>(get_root())) dialog->set_transient_for(*root);
    dialog->set_secondary_text(message);
    // Each button's response id is its index in `buttons`, which the response handler uses to find
    // the action.
    for (std::size_t i = 0; i < buttons.size(); ++i) dialog->add_button(buttons[i].first, int(i));
    dialog_ = dialog;
    // callback-safe: the page deletes its dialog as it goes
    dialog->signal_response().connect([this, dialog, buttons](int response) {
        // From here the idle call owns the dialog, so the page's destructor must no longer see it.
        // It also has to be null before showAlert runs again, or a follow-up question such as the
        // rights one would be turned away. Deletion waits for a later turn because the dialog is
        // still emitting its signal.
        dialog_ = nullptr;
        dialog->hide();
        Glib::signal_idle().connect_once([dialog] { delete dialog; });
        // Closing the window gives a negative GTK response, which matches no button and drops
        // everything that was waiting.
        if (response >= 0 && std::size_t(response) < buttons.size()) buttons[std::size_t(response)].second();
        else dismissAlert();
    });
    dialog->show();
}

}  // namespace morvane
