/*
 * Builds a rounded button with an orb and a label, and recolours it in place. The constructor sets
 * up the widgets and attaches two empty style providers, then calls restyle, which fills them;
 * later changes of look go through restyle alone.
 */
#include "MorvaneMac/UI/Page/PadAskMorvaneButton.h"

#include <fmt/format.h>

#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

PadAskMorvaneButton::PadAskMorvaneButton(const StyleColor& ink, bool dark, bool compact, bool agentVisible,
                                         std::function<void()> action) {
    add_css_class("pad-plain");
    set_valign(Gtk::Align::CENTER);
    set_size_request(-1, 30);
    set_tooltip_text("Ask Morvane (Ctrl+E)");
    PadDraw::identify(*this, "pad-ask-morvane", "Ask Morvane");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 7);
    row->set_valign(Gtk::Align::CENTER);
    row->append(*Gtk::make_managed<PadAgentOrb>(16));
    text_.set_ellipsize(Pango::EllipsizeMode::NONE);
    row->append(text_);
    set_child(*row);
    // A provider added to a style context reaches that widget only, so the button and its label
    // need one each. The raised priority lets them win over sheets added at application priority.
    get_style_context()->add_provider(style_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    text_.get_style_context()->add_provider(textStyle_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    signal_clicked().connect([action = std::move(action)] {
        if (action) action();
    });
    restyle(ink, dark, compact, agentVisible);
}

PadAskMorvaneButton::~PadAskMorvaneButton() = default;

// Loading replaces a provider's earlier rules, so this can be called any number of times without
// rules piling up.
void PadAskMorvaneButton::restyle(const StyleColor& ink, bool dark, bool compact, bool agentVisible) {
    text_.set_visible(!compact);
    StyleColor fill = agentVisible ? PadShell::violet.withOpacity(dark ? 0.3 : 0.14) : ink.withOpacity(dark ? 0.1 : 0.07);
    StyleColor textColor = agentVisible ? (dark ? StyleColor::white() : PadShell::violetText) : ink.withOpacity(0.88);
    // Compact padding is even, so with the orb at 16 the width is 7 + 16 + 7 = 30, the requested
    // height, and the 15px radius makes a circle.
    style_->load_from_data(fmt::format("* {{ background-color: {}; border-radius: 15px; padding: 0 {}px 0 {}px; }}", fill.css(),
                                       compact ? 7 : 12, compact ? 7 : 8));
    textStyle_->load_from_data(fmt::format("* {{ font-size: 13px; font-weight: 600; color: {}; }}", textColor.css()));
}

}  // namespace morvane
