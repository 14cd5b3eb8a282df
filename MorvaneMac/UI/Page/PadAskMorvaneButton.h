#pragma once
#include <functional>

#include <gtkmm.h>

#include "MorvaneCore/Style/StyleColor.h"

namespace morvane {

// The capsule that asks the agent: the orb and, unless compact, "Ask Morvane".
class PadAskMorvaneButton : public Gtk::Button {
public:
    PadAskMorvaneButton(const StyleColor& ink, bool dark, bool compact, bool agentVisible, std::function<void()> action);
    ~PadAskMorvaneButton() override;
    void restyle(const StyleColor& ink, bool dark, bool compact, bool agentVisible);

private:
    Gtk::Label text_{"Ask Morvane"};
    Glib::RefPtr<Gtk::CssProvider> style_ = Gtk::CssProvider::create();
    Glib::RefPtr<Gtk::CssProvider> textStyle_ = Gtk::CssProvider::create();
};

}  // namespace morvane
