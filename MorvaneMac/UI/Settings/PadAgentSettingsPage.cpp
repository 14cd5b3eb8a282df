/*
 * Draws the agent page as four cards made from the settings and replaces them all when what they
 * show changes. The controls write straight to the settings; shape() sums up the values that
 * matter in one string, and a change in it leads to rebuild(). Text typed into the model fields is
 * kept out of that string so that a field is not replaced under the user's hands. Failed saves are
 * followed separately, and showFailure() moves one label under the card concerned. Keys are
 * entered in a separate modal window, of which the page holds at most one.
 */
#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneMac/UI/Settings/PadAgentSettingsPage.h"

#include <fmt/format.h>

#include "MorvaneCore/Agent/MobileAgentCursor.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneKit/Providers/MobileGatewayModels.h"
#include "MorvaneKit/Providers/MobileKeyMask.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {
std::string programName(LocalAgentCLI cli) { return cli == LocalAgentCLI::claudeCode ? "Claude Code" : "Codex"; }

// Which of the page's cards holds the choice kept under `key`; none for another page's choice.
std::optional<std::size_t> cardOf(std::string_view key) {
    // The numbers are positions in cardViews_, in the order rebuild() appends the cards. A card
    // added or moved there needs the same change here.
    if (key == MacAgentSettings::agentKey || key.starts_with(MacAgentSettings::localModelKeyPrefix)) return 0;
    if (key == MacAgentSettings::providerKey || key.starts_with(MacAgentSettings::modelKeyPrefix)) return 1;
    if (key == MacAgentSettings::confirmModeKey) return 2;
    if (key == MacAgentSettings::cursorKey) return 3;
    return std::nullopt;
}

// Walks from the back of the list and skips choices that belong to other pages. With a provider
// failure followed by an effort failure, it returns the provider's.
std::optional<MacSettingWriteFailure> newestOnPage(const MacAgentSettings& settings) {
    const auto& all = settings.unsaved();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (cardOf(it->key)) return *it;
    return std::nullopt;
}

Gtk::Label* text(const std::string& value, const char* cssClass) {
    auto* label = Gtk::make_managed<Gtk::Label>(value);
    label->add_css_class(cssClass);
    label->set_xalign(0);
    return label;
}
}  // namespace

// Sets the order of the provider rows, of the groups in the model menu and of the key letters in
// shape().
const std::vector<ProviderID>& PadAgentSettingsPage::order() {
    static const std::vector<ProviderID> list{ProviderID::anthropic, ProviderID::deepseek, ProviderID::opencode, ProviderID::mimo};
    return list;
}

StyleColor PadAgentSettingsPage::markColor(ProviderID provider) {
    switch (provider) {
    case ProviderID::anthropic: return StyleColor::hex(0xD97757);
    case ProviderID::deepseek: return StyleColor::hex(0x4D6BFE);
    case ProviderID::mimo: return StyleColor::hex(0xFF6900);
    case ProviderID::opencode: return StyleColor::hex(0x211E1E);
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new provider lacks a colour.
    return StyleColor::hex(0x211E1E);
}

// No program means a model with a key. For Codex that is not installed the label is "Codex (not
// installed)", so it can still be chosen and the footer then says what to do.
std::string PadAgentSettingsPage::runsOnLabel(const MacAgentSettings& settings, std::optional<LocalAgentCLI> cli) {
    if (!cli) return "A model, with your key";
    return programName(*cli) + (settings.installed().contains(*cli) ? " on " + std::string(PlatformWords::thisComputer) : std::string(" (not installed)"));
}

std::string PadAgentSettingsPage::runsOnFooter(const MacAgentSettings& settings) {
    auto cli = settings.local();
    if (!cli) return "The agent uses the default model below, with its provider\u2019s key.";
    // The entry found also supplies the text in brackets at the end of the footer.
    auto found = settings.installed().find(*cli);
    if (found == settings.installed().end()) return programName(*cli) + " isn\u2019t on " + std::string(PlatformWords::thisComputer) + ". Install it and sign in, then come back.";
    return "Uses " + programName(*cli) + " as you set it up and signed in to it: no key here. " +
           (*cli == LocalAgentCLI::claudeCode ? "It gets Morvane\u2019s browser tools and none of its own."
                                              : "It gets Morvane\u2019s browser tools, its other MCP servers are off and its sandbox is read-only.") +
           " (" + found->second + ")";
}

// Gives pairs of model id and label for the menu. A gateway yields exactly one, the id stored for
// it or else its preset default, since its model is typed into a field and not picked from a list.
std::vector<std::pair<std::string, std::string>> PadAgentSettingsPage::options(const MacAgentSettings& settings, ProviderID provider) {
    auto preset = ProviderCatalog::preset(provider);
    if (preset.isGateway()) {
        auto stored = settings.models().find(provider);
        std::string id = stored != settings.models().end() ? stored->second : preset.defaultModel;
        return {{id, MobileGatewayModels::label(id)}};
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& model : preset.models) out.emplace_back(model.id, model.label);
    return out;
}

// The base is initialised first and takes a copy, so moving the browser into browser_ afterwards
// is in order.
PadAgentSettingsPage::PadAgentSettingsPage(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings)
    : PadSettingsPageView(browser, MobilePadSettingsSection::agent), browser_(std::move(browser)), settings_(settings) {
    add(cards_);
    // The label is prepared here but not yet placed; showFailure() puts it among the cards.
    failure_.set_name("pad-agent-failure");
    failure_.add_css_class("pad-key-wrong");
    failure_.set_xalign(0);
    failure_.set_wrap(true);
    failure_.set_visible(false);
    // Redrawn when what the controls show changes; the text fields' own edits do not redraw.
    redraw_ = observeChanges([this] { return shape(); }, [this](const std::string&) { rebuild(); });
    // Apart from the redraw, so a field being typed in keeps its focus when its text fails to save.
    failureShown_ = observeChanges([this] { return newestOnPage(settings_); },
                                   [this](const std::optional<MacSettingWriteFailure>&) { showFailure(); });
}

void PadAgentSettingsPage::showFailure() {
    auto failure = newestOnPage(settings_);
    failure_.set_text(failure ? failure->message() : "");
    failure_.set_visible(failure.has_value());
    // Before the first rebuild() there is no card to stand under; rebuild() calls this again at
    // its end.
    if (cardViews_.empty()) return;
    // The card number is certain to exist, because newestOnPage() returns only failures that
    // cardOf() knows. Without a failure the hidden label waits under the last card.
    auto* card = failure ? cardViews_[*cardOf(failure->key)] : cardViews_.back();
    // Already in the right place, so the label is not taken out and put back for nothing.
    if (failure_.get_parent() == &cards_ && failure_.get_prev_sibling() == card) return;
    // The label has no parent on first use and after rebuild() has emptied cards_.
    if (failure_.get_parent()) cards_.remove(failure_);
    cards_.insert_child_after(failure_, *card);
}

// The sheet is a window of its own with callbacks that point to this page, so it is closed before
// the page goes.
PadAgentSettingsPage::~PadAgentSettingsPage() { closeSheet(); }

std::string PadAgentSettingsPage::shape() const {
    // The key revision is included because replacing one key by another leaves the letters below
    // unchanged, yet the row shows a different masked key.
    std::string out = fmt::format("{}|{}|{}|{}|{}|", settings_.local() ? int(*settings_.local()) : -1, int(settings_.provider()),
                                  int(settings_.confirmMode()), settings_.showCursor(), settings_.keyRevision());
    // A gateway's model is left out because it is edited in a text field: with it, each keystroke
    // would rebuild the page and take the focus away. The local model is left out likewise.
    if (!ProviderCatalog::preset(settings_.provider()).isGateway()) out += settings_.model();
    for (auto p : order()) {
        auto key = settings_.apiKey(p);
        // One letter for each provider, in order(): a key that can be read, a locked one, or none.
        // A key for the first provider alone gives "k---".
        out += key ? "k" : settings_.keyLocked(p) ? "l" : "-";
    }
    return out;
}

void PadAgentSettingsPage::rebuild() {
    while (auto* child = cards_.get_first_child()) cards_.remove(*child);
    // The cards have just been removed from their parent, so the old pointers must not be used
    // again.
    cardViews_.clear();
    auto& chrome = browser_->settingsChrome();
    MacAgentSettings& s = settings_;

    auto* agentCard = Gtk::make_managed<PadSettingsCard>("The agent", runsOnFooter(s), std::nullopt);
    // "No program" comes first, so index 0, where `selected` starts, is the model with a key.
    std::vector<std::optional<LocalAgentCLI>> programs{std::nullopt, LocalAgentCLI::claudeCode, LocalAgentCLI::codex};
    std::vector<std::string> labels;
    int selected = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        labels.push_back(runsOnLabel(s, programs[i]));
        if (programs[i] == s.local()) selected = int(i);
    }
    // The list is copied into the callback, which runs long after this function has returned. Its
    // index is valid because labels and programs were filled in step.
    agentCard->add(*PadSettingsControls::picker(chrome, "Runs on", "A model with your own key, or an agent already on " + std::string(PlatformWords::thisComputer), "runs-on", labels,
                                                selected, [&s, programs](int i) { s.setLocal(programs[std::size_t(i)]); }));
    if (auto cli = s.local()) {
        auto* field = Gtk::make_managed<Gtk::Entry>();
        field->set_placeholder_text("Its default");
        field->set_size_request(180, -1);
        field->set_name("pad-local-model");
        // Set before the handler is connected, so drawing the page does not count as an edit and
        // write the value back.
        field->set_text(s.localModel(*cli));
        field->signal_changed().connect([&s, field, program = *cli] { s.setLocalModel(field->get_text(), program); });
        agentCard->add(*Gtk::make_managed<PadSettingsRow>(
            chrome, "Model on " + std::string(PlatformWords::thisComputer), *cli == LocalAgentCLI::claudeCode ? "Its default, or opus, sonnet, fable" : "Its default, or a model it knows",
            "local-model", field));
    }
    cards_.append(*agentCard);
    cardViews_.push_back(agentCard);

    auto* modelsCard = Gtk::make_managed<PadSettingsCard>("Models and providers", s.keysFooter(), std::nullopt);
    std::vector<ProviderID> keyed;
    for (auto p : order())
        if (s.apiKey(p)) keyed.push_back(p);
    // The chosen provider may have no readable key; then no model is checked and the menu's face
    // does not name one.
    const bool currentKeyed = std::find(keyed.begin(), keyed.end(), s.provider()) != keyed.end();
    std::vector<PadSettingsControls::Choice> choices;
    for (auto p : keyed) {
        bool first = true;
        for (const auto& [id, label] : options(s, p)) {
            PadSettingsControls::Choice choice;
            choice.label = label;
            // The provider is compared as well as the id, as two providers may list the same id.
            choice.checked = currentKeyed && p == s.provider() && id == s.model();
            // Only a provider's first model carries the header, which makes one group for each
            // provider.
            if (first) choice.header = ProviderCatalog::preset(p).shortName;
            first = false;
            // setModel() is told no provider, so the provider is switched first and the model set
            // after it.
            choice.choose = [&s, p, id] {
                s.setProvider(p);
                s.setModel(id);
            };
            choices.push_back(std::move(choice));
        }
    }
    // Three cases: the current model if its provider has a key, "Choose" if only others have one,
    // and "Add a key first" if none has. In the last case the menu is also made insensitive.
    std::string face = currentKeyed ? s.modelLabel() : keyed.empty() ? "Add a key first" : "Choose";
    auto* menu = PadSettingsControls::menu(face, choices, "pad-picker-default-model");
    menu->set_sensitive(!keyed.empty());
    modelsCard->add(*Gtk::make_managed<PadSettingsRow>(chrome, "Default model", "Used by Ask Morvane and the Command Bar", "default-model", menu));
    auto preset = ProviderCatalog::preset(s.provider());
    // This field depends only on the chosen provider being a gateway, not on its key.
    if (preset.isGateway()) {
        auto* field = Gtk::make_managed<Gtk::Entry>();
        field->set_size_request(180, -1);
        field->set_name("pad-gateway-model");
        // Filled before connecting, as with the local model above.
        field->set_text(s.model());
        field->signal_changed().connect([&s, field] { s.setModel(field->get_text()); });
        modelsCard->add(*Gtk::make_managed<PadSettingsRow>(chrome, preset.shortName + " model", "The gateway\u2019s model id, as it lists it", "gateway-model",
                                                          field));
    }
    for (auto p : order()) modelsCard->add(*providerRow(p));
    cards_.append(*modelsCard);
    cardViews_.push_back(modelsCard);

    auto* confirmCard = Gtk::make_managed<PadSettingsCard>("Ask me before the agent", "Ask before actions like send, pay, delete, or submit.", std::nullopt);
    // Segment 0, "Always", stands for askFirst and segment 1, "Never", for skip; the index is read
    // the same way in both directions.
    confirmCard->add(*PadSettingsControls::segments(chrome, "Buys, sends, submits or deletes something", std::nullopt, "confirm", {"Always", "Never"},
                                                    s.confirmMode() == MacConfirmMode::askFirst ? 0 : 1,
                                                    [&s](int i) { s.setConfirmMode(i == 0 ? MacConfirmMode::askFirst : MacConfirmMode::skip); }));
    cards_.append(*confirmCard);
    cardViews_.push_back(confirmCard);

    auto* pageCard = Gtk::make_managed<PadSettingsCard>("On the page", std::nullopt, std::nullopt);
    pageCard->add(*PadSettingsControls::toggle(chrome, std::string(MobileAgentCursor::Setting::title), std::string(MobileAgentCursor::Setting::detail),
                                               "agent-cursor", s.showCursor(), [&s](bool on) { s.setShowCursor(on); }));
    cards_.append(*pageCard);
    cardViews_.push_back(pageCard);
    // Emptying cards_ also took out the failure label, which is a member and outlives the cards,
    // so it is placed again now that all four are listed.
    showFailure();
}

Gtk::Widget* PadAgentSettingsPage::providerRow(ProviderID provider) {
    auto preset = ProviderCatalog::preset(provider);
    auto key = settings_.apiKey(provider);
    const std::string raw(rawValue(provider));
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->set_name("pad-setting-key-" + raw);
    row->set_size_request(-1, 60);
    // Takes one byte, so a short name has to begin with an ASCII character.
    auto* mark = Gtk::make_managed<Gtk::Label>(preset.shortName.substr(0, 1));
    mark->add_css_class("pad-provider-mark");
    mark->set_valign(Gtk::Align::CENTER);
    mark->set_margin_start(16);
    auto markCss = Gtk::CssProvider::create();
    // The doubled braces are fmt's escape for single ones. Each mark has its own provider because
    // the colour differs from row to row, at a priority above the application's normal styles.
    markCss->load_from_data(fmt::format("label {{ background-color: {}; }}", markColor(provider).css()));
    mark->get_style_context()->add_provider(markCss, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
    row->append(*mark);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    column->set_valign(Gtk::Align::CENTER);
    column->set_hexpand(true);
    auto* nameLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* name = text(preset.shortName, "pad-settings-row-title");
    name->set_ellipsize(Pango::EllipsizeMode::END);
    nameLine->append(*name);
    if (preset.isGateway()) nameLine->append(*text("Gateway", "pad-provider-badge"));
    column->append(*nameLine);
    // A key in a locked keyring is there, only unread: the row offers to unlock it, not to add one.
    const bool locked = !key && settings_.keyLocked(provider);
    auto* state = text(key      ? MobileKeyMask::row(*key) + " \u00B7 " + settings_.keyPlace()
                       : locked ? std::string(MacAgentNoKey::lockedRow)
                                : "No key yet",
                       "pad-settings-row-detail");
    state->set_name("pad-provider-detail-" + raw);
    state->set_ellipsize(Pango::EllipsizeMode::END);
    column->append(*state);
    row->append(*column);
    auto* action = Gtk::make_managed<Gtk::Button>(key ? "Edit" : locked ? "Unlock" : "Add key");
    action->add_css_class("pad-settings-action");
    action->set_size_request(44, 44);
    action->set_valign(Gtk::Align::CENTER);
    action->set_margin_end(16);
    action->set_name("pad-provider-action-" + raw);
    // Shared by the button and the row. `locked` is fixed when the row is built; once a key is
    // unlocked its letter in shape() changes and the row is built anew with the other action.
    auto open = [this, provider, locked] {
        if (locked) (void)settings_.unlockKeys();
        else openSheet(provider);
    };
    action->signal_clicked().connect(open);
    row->append(*action);
    // The whole row leads to the key sheet, not only its button.
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([open](int, double, double) { open(); });
    row->add_controller(click);
    row->set_cursor("pointer");
    PadSettingsControls::highlight(*row, browser_->settingsChrome(), "key-" + raw);
    return row;
}

void PadAgentSettingsPage::openSheet(ProviderID provider) {
    // Closes a sheet still open, so that two never edit keys at the same time.
    closeSheet();
    // The flag tells the sheet whether a key is already there.
    PadKeySheet::Target target{provider, settings_.apiKey(provider).has_value()};
    sheetWindow_ = std::make_unique<Gtk::Window>();
    sheetWindow_->set_modal(true);
    sheetWindow_->set_resizable(false);
    sheetWindow_->set_title(ProviderCatalog::preset(provider).shortName + " key");
    // Without a window around the page the cast gives null, and the sheet opens with no parent.
    if (auto* root = dynamic_cast<Gtk::Window*>(get_root())) sheetWindow_->set_transient_for(*root);
    // Closing waits for the idle loop, so the sheet is not destroyed while its own callback is
    // still running.
    sheet_ = Gtk::make_managed<PadKeySheet>(target, settings_, [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &PadAgentSettingsPage::closeSheet)); });
    sheetWindow_->set_child(*sheet_);
    // Connected ahead of the default handler, and returning true stops that one: the window is
    // taken down by closeSheet() alone, after the signal has finished.
    sheetWindow_->signal_close_request().connect([this] {
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &PadAgentSettingsPage::closeSheet));
        return true;
    }, false);
    sheetWindow_->present();
}

void PadAgentSettingsPage::closeSheet() {
    if (!sheetWindow_) return;
    // The member is emptied before the window is hidden, so a call that arrives during hide()
    // finds nothing to close. The window itself is destroyed when this function returns.
    auto window = std::exchange(sheetWindow_, nullptr);
    // The sheet is the window's child and goes with it, so the pointer is dropped first.
    sheet_ = nullptr;
    window->hide();
}

}  // namespace morvane
