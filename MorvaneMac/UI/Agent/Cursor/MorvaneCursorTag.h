#pragma once
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Agent/MobileAgentCursor.h"

namespace morvane {

// The capsule beside the agent's arrow: a mark and what the agent is doing, coloured by phase.
class MorvaneCursorTag : public Gtk::Widget {
public:
    MorvaneCursorTag();
    ~MorvaneCursorTag() override;
    void setPhase(const MobileAgentCursor::Phase& phase);
    const MobileAgentCursor::Phase& phase() const { return phase_; }
    std::string text() const { return label_.get_text(); }
    // The thinking dots move with the clock.
    bool animates() const { return MobileAgentCursor::mark(phase_) == MobileAgentCursor::Mark::dots; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    double markWidth() const;
    MobileAgentCursor::Phase phase_;
    Gtk::Label label_;
    sigc::connection disposed_;
};

// The key cap that stands in the tag's place while the agent presses a key.
class MorvaneCursorKey : public Gtk::Widget {
public:
    MorvaneCursorKey();
    ~MorvaneCursorKey() override;
    void setText(const std::string& text);
    std::string text() const { return label_.get_text(); }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Gtk::Label label_;
    sigc::connection disposed_;
};

}  // namespace morvane
