#include "MorvaneMac/UI/CommandBar/MacModelChip.h"

#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

std::string MacModelChip::title(const Facts& facts) {
    if (facts.local) {
        if (facts.local->model.empty()) return facts.local->name;
        return facts.local->name + " \u00B7 " + facts.local->model;
    }
    return facts.modelLabel;
}

bool MacModelChip::anthropic(const Facts& facts) {
    if (facts.local) return facts.local->isClaudeCode;
    return facts.provider == ProviderID::anthropic;
}

bool MacModelChip::picks(const Facts& facts) { return !facts.local && !ProviderCatalog::preset(facts.provider).isGateway(); }

std::vector<MacModelChip::Entry> MacModelChip::entries(const Facts& facts) {
    const auto preset = ProviderCatalog::preset(facts.provider);
    std::vector<Entry> list;
    for (const auto& model : preset.models) list.push_back({model.id, model.label});
    if (!preset.model(facts.model)) list.push_back({facts.model, facts.model});
    return list;
}

std::unique_ptr<MacModelChip> MacModelChip::overSettings(Style style, MacAgentSettings& settings) {
    auto read = [&settings] {
        Facts facts;
        if (auto cli = settings.local())
            facts.local = Facts::LocalAgent{std::string(LocalAgentCLIs::name(*cli)), *cli == LocalAgentCLI::claudeCode,
                                            settings.localModel(*cli)};
        facts.provider = settings.provider();
        facts.model = settings.model();
        facts.modelLabel = settings.modelLabel();
        return facts;
    };
    auto choose = [&settings](const std::string& id) { settings.setModel(id); };
    auto chip = std::make_unique<MacModelChip>(style, read, choose);
    chip->watch_ = observeUpdates([raw = chip.get()] { raw->refresh(); });
    return chip;
}

MacModelChip::MacModelChip(Style style, std::function<Facts()> read, std::function<void(const std::string&)> choose)
    : style_(style), read_(std::move(read)), choose_(std::move(choose)) {
    add_css_class("mac-model-chip");
    add_css_class(style_ == Style::footer ? "footer" : "field");
    set_valign(Gtk::Align::CENTER);
    face_.set_spacing(style_ == Style::footer ? 7 : 5);
    face_.set_valign(Gtk::Align::CENTER);
    if (style_ == Style::footer) {
        dot_.set_content_width(8);
        dot_.set_content_height(8);
        dot_.set_valign(Gtk::Align::CENTER);
        dot_.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
            if (anthropic_) {
                cr->set_source_rgb(217 / 255.0, 119 / 255.0, 87 / 255.0);
            } else {
                cr->set_source_rgb(77 / 255.0, 168 / 255.0, 255 / 255.0);
            }
            cr->arc(w / 2.0, h / 2.0, std::min(w, h) / 2.0, 0, 2 * G_PI);
            cr->fill();
        });
        face_.append(dot_);
    }
    title_.add_css_class("mac-model-chip-title");
    title_.set_single_line_mode(true);
    face_.append(title_);
    PadDraw::setIcon(chevron_, style_ == Style::footer ? "pan-up-symbolic" : "pan-down-symbolic", 9);
    chevron_.add_css_class("mac-model-chip-chevron");
    face_.append(chevron_);
    button_.set_child(face_);
    button_.set_has_frame(false);
    button_.set_always_show_arrow(false);
    button_.set_popover(popover_);
    popover_.set_child(menu_);
    gtk_accessible_update_property(GTK_ACCESSIBLE(button_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Model", -1);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Model", -1);
    append(button_);
    refresh();
}

void MacModelChip::refresh() {
    const auto facts = read_ ? read_() : Facts{};
    anthropic_ = anthropic(facts);
    title_.set_text(title(facts));
    dot_.queue_draw();
    const bool menu = picks(facts);
    chevron_.set_visible(menu);
    button_.set_sensitive(menu);
    while (auto* child = menu_.get_first_child()) menu_.remove(*child);
    if (!menu) return;
    Gtk::CheckButton* group = nullptr;
    for (const auto& entry : entries(facts)) {
        auto* item = Gtk::make_managed<Gtk::CheckButton>(entry.label);
        if (group) {
            item->set_group(*group);
        } else {
            group = item;
        }
        item->set_active(entry.id == facts.model);
        item->signal_toggled().connect([this, item, id = entry.id] {
            if (!item->get_active()) return;
            popover_.popdown();
            if (choose_) choose_(id);
            // Not inside the toggled item's own signal: refreshing rebuilds the menu.
            Glib::signal_idle().connect_once(sigc::mem_fun(*this, &MacModelChip::refresh));
        });
        menu_.append(*item);
    }
}

}  // namespace morvane
