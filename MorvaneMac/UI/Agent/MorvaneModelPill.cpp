/*
 * Shows what the agent runs on as a short title and offers a menu to change it. `read` gathers the
 * settings into a `Facts` snapshot, from which `label` makes the title and `rows` the menu, so
 * neither has to query the agent for what it displays. The menu's actions write to the live
 * settings, and the watch set up in the constructor brings such changes back into the title.
 * Choosing a provider without a key takes a detour through a key sheet in its own window, and the
 * switch happens only if a key exists afterwards.
 */
#include "MorvaneMac/UI/Agent/MorvaneModelPill.h"

#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Settings/PadKeySheet.h"

namespace morvane {

namespace {
constexpr LocalAgentCLI allCLIs[] = {LocalAgentCLI::claudeCode, LocalAgentCLI::codex};

std::string removingAll(std::string text, std::string_view what) {
    // The search restarts at the front after each removal, so `what` must not be empty: it would
    // be found forever. "Claude Opus" without "Claude " leaves "Opus".
    for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
    return text;
}
}  // namespace

MorvaneModelPill::Facts MorvaneModelPill::read(const MacAgent& agent) {
    const auto& settings = agent.settings();
    Facts facts;
    facts.needsKey = agent.needsKey();
    facts.readingKeys = settings.readingKeys();
    facts.local = settings.local();
    if (facts.local) facts.localModel = settings.localModel(*facts.local);
    facts.provider = settings.provider();
    facts.model = settings.model();
    facts.modelLabel = settings.modelLabel();
    for (auto id : allProviderIDs) {
        facts.hasKey[id] = settings.apiKey(id).has_value();
        // Locked is recorded only where no key could be read, so a provider is never both keyed
        // and locked.
        facts.locked[id] = !facts.hasKey[id] && settings.keyLocked(id);
    }
    for (auto cli : allCLIs)
        if (settings.installed().contains(cli)) facts.installed.push_back(cli);
    facts.effort = settings.effort();
    return facts;
}

std::string MorvaneModelPill::label(const Facts& facts) {
    // The missing key is checked ahead of the model, and reading ahead of locked, since a key
    // still being read can't yet be called locked or absent.
    if (facts.needsKey && facts.readingKeys) return std::string(MacAgentNoKey::readingModelChip);
    if (facts.needsKey) {
        // `at` throws for an absent provider, so `contains` guards it for a `Facts` that was not
        // filled by `read`.
        const bool locked = facts.locked.contains(facts.provider) && facts.locked.at(facts.provider);
        return std::string(locked ? MacAgentNoKey::lockedModelChip : MacAgentNoKey::modelChip);
    }
    if (!facts.local) return removingAll(facts.modelLabel, "Claude ");
    std::string text(LocalAgentCLIs::name(*facts.local));
    if (!facts.localModel.empty()) text += " \u00B7 " + facts.localModel;
    return text;
}

std::vector<std::string> MorvaneModelPill::cliModels(LocalAgentCLI cli, const std::string& chosen) {
    std::vector<std::string> models = cli == LocalAgentCLI::claudeCode ? std::vector<std::string>{"", "opus", "sonnet", "haiku"}
                                                                       : std::vector<std::string>{""};
    // An empty string stands for the tool's default model. A chosen model outside the list is
    // added at the end so the menu can still check it: for codex, "x" gives "" and "x", while ""
    // adds nothing.
    if (std::find(models.begin(), models.end(), chosen) == models.end()) models.push_back(chosen);
    return models;
}

std::vector<AgentMenuRow> MorvaneModelPill::rows(const Facts& facts, MacAgentSettings& settings, std::function<void()> openSettings,
                                                 std::function<void(ProviderID)> addKey) {
    std::vector<AgentMenuRow> out;
    // The actions keep this pointer after `rows` returns, so the settings must outlive the menu.
    // They compare with the live settings rather than `facts`, which may be out of date when a row
    // is clicked.
    auto* s = &settings;
    out.push_back(AgentMenuRow::heading("Runs on"));
    for (auto id : allProviderIDs) {
        const bool keyed = facts.hasKey.contains(id) && facts.hasKey.at(id);
        const bool locked = !keyed && facts.locked.contains(id) && facts.locked.at(id);
        std::string title = ProviderCatalog::preset(id).name;
        if (locked) title += MacAgentNoKey::lockedEntry;
        else if (!keyed) title += " (no key)";
        AgentMenuRow row{AgentMenuRow::Kind::item, title};
        // With a local agent chosen, no provider row is checked, even though `facts.provider`
        // still holds one.
        row.checked = !facts.local && facts.provider == id;
        row.identifier = "morvane-runs-on-" + std::string(rawValue(id));
        auto runOn = [s, id] {
            // Also when it ran on a key already: the choice is now the user's own.
            s->setLocal(std::nullopt);
            if (s->provider() != id) s->setProvider(id);
        };
        // Without an `addKey` callback there is no way to ask for a key, so each provider row
        // switches directly, keyed or not.
        if (keyed || !addKey) {
            row.action = runOn;
        } else if (locked) {
            row.action = [s, id, runOn] {
                (void)s->unlockKeys();
                // The key itself is the test, not the result of unlocking: if the provider still
                // has none, the current choice stays.
                if (s->apiKey(id)) runOn();
            };
        } else {
            row.action = [addKey, id] { addKey(id); };
        }
        out.push_back(std::move(row));
    }
    for (auto cli : facts.installed) {
        AgentMenuRow row{AgentMenuRow::Kind::item, std::string(LocalAgentCLIs::name(cli)) + " on " + std::string(PlatformWords::thisComputer)};
        row.checked = facts.local == cli;
        row.identifier = "morvane-runs-on-" + std::string(rawValue(cli));
        row.action = [s, cli] {
            if (s->local() != cli) s->setLocal(cli);
        };
        out.push_back(std::move(row));
    }
    out.push_back(AgentMenuRow::heading("Model"));
    if (!facts.local) {
        const auto preset = ProviderCatalog::preset(facts.provider);
        bool found = false;
        for (const auto& model : preset.models) {
            AgentMenuRow row{AgentMenuRow::Kind::item, model.label};
            row.checked = model.id == facts.model;
            found = found || model.id == facts.model;
            // The id is copied into the action because `preset` is a local that is gone by the
            // time the row is clicked.
            row.action = [s, id = model.id] {
                if (s->model() != id) s->setModel(id);
            };
            out.push_back(std::move(row));
        }
        // A current model missing from the provider's list gets its own checked row without an
        // action, so the menu still shows what is in use.
        if (!found) {
            AgentMenuRow row{AgentMenuRow::Kind::item, facts.modelLabel};
            row.checked = true;
            out.push_back(std::move(row));
        }
        out.push_back(AgentMenuRow::heading("Thinking level"));
        for (auto [title, value] : {std::pair{"Low", "low"}, {"Medium", "medium"}, {"High", "high"}}) {
            AgentMenuRow row{AgentMenuRow::Kind::item, title};
            // A stored effort outside these values leaves all of the rows unchecked.
            row.checked = facts.effort == value;
            row.action = [s, v = std::string(value)] {
                if (s->effort() != v) s->setEffort(v);
            };
            out.push_back(std::move(row));
        }
    } else {
        // Local agents get a model list but no thinking level rows.
        const auto cli = *facts.local;
        for (const auto& model : cliModels(cli, facts.localModel)) {
            AgentMenuRow row{AgentMenuRow::Kind::item, model.empty() ? std::string("Its default model") : model};
            row.checked = model == facts.localModel;
            row.action = [s, cli, model] {
                if (s->localModel(cli) != model) s->setLocalModel(model, cli);
            };
            out.push_back(std::move(row));
        }
    }
    out.push_back(AgentMenuRow::separator());
    AgentMenuRow settingsRow{AgentMenuRow::Kind::item, "Settings\u2026"};
    settingsRow.symbol = "gearshape";
    settingsRow.action = std::move(openSettings);
    out.push_back(std::move(settingsRow));
    return out;
}

MorvaneModelPill::MorvaneModelPill(MacAgent& agent, std::function<void()> openSettings)
    : AgentMenuButton(MacPopover::BelowTrailing{},
                      [this, &agent, openSettings] {
                          // Reads the facts anew whenever the menu asks for its rows, so they
                          // match the settings at that moment. The callback holds `agent` by
                          // reference, so the agent must outlive the pill.
                          return rows(read(agent), agent.settings(), openSettings, [this](ProviderID id) { openKeySheet(id); });
                      }),
      settings_(agent.settings()) {
    PadDraw::identify(*this, "morvane-model", "Model");
    add_css_class("morvane-model-pill");
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    title_.set_max_width_chars(18);
    title_.add_css_class("morvane-model-title");
    face_.append(title_);
    face_.append(*PadDraw::symbolImage("chevron.down", 8));
    face_.set_halign(Gtk::Align::END);
    set_child(face_);
    watch_ = observeChanges([&agent] { return read(agent); }, [this](const Facts& facts) { title_.set_text(label(facts)); });
}

MorvaneModelPill::~MorvaneModelPill() { closeKeySheet(); }

// The provider becomes the one the agent runs on only once its key is saved.
void MorvaneModelPill::openKeySheet(ProviderID provider) {
    // At most one sheet is open: an earlier one is closed before the new window takes its place.
    closeKeySheet();
    sheetWindow_ = std::make_unique<Gtk::Window>();
    sheetWindow_->set_modal(true);
    sheetWindow_->set_resizable(false);
    sheetWindow_->set_title(ProviderCatalog::preset(provider).shortName + " key");
    if (auto* root = dynamic_cast<Gtk::Window*>(get_root())) sheetWindow_->set_transient_for(*root);
    auto dismissed = [this, provider] {
        // Dismissal is called from within the sheet, and closing destroys the sheet, so the work
        // waits until that call has returned.
        Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &MorvaneModelPill::sheetDismissed), provider));
    };
    sheet_ = Gtk::make_managed<PadKeySheet>(PadKeySheet::Target{provider, false}, settings_, dismissed);
    sheetWindow_->set_child(*sheet_);
    sheetWindow_->signal_close_request().connect([this] {
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &MorvaneModelPill::closeKeySheet));
        // Returning true stops GTK's own close handling; `closeKeySheet` then takes the window
        // down from the idle callback. This path skips `sheetDismissed`, so it doesn't switch the
        // provider.
        return true;
    }, false);
    sheetWindow_->present();
}

void MorvaneModelPill::sheetDismissed(ProviderID provider) {
    closeKeySheet();
    // A sheet dismissed without a key leaves the choice as it was. With a key, the local agent is
    // cleared as well, since it would otherwise still take precedence over the provider.
    if (!settings_.apiKey(provider)) return;
    settings_.setLocal(std::nullopt);
    if (settings_.provider() != provider) settings_.setProvider(provider);
}

void MorvaneModelPill::closeKeySheet() {
    if (!sheetWindow_) return;
    // The member is emptied before the window is hidden, so a nested call returns at once.
    // `sheet_` is a managed child that goes with its window, so its pointer is cleared too; the
    // window itself is destroyed when `window` leaves scope.
    auto window = std::exchange(sheetWindow_, nullptr);
    sheet_ = nullptr;
    window->hide();
}

}  // namespace morvane
