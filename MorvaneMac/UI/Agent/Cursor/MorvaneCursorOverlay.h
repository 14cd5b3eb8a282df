#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Agent/MorvaneCursorModel.h"

namespace morvane {

class MorvaneCursorTag;
class MorvaneCursorKey;

// The agent's cursor group: the arrowhead, pressed towards its point, with the tag or the key
// cap beside it.
class MorvaneCursorGroup : public Gtk::Widget {
public:
    MorvaneCursorGroup();
    ~MorvaneCursorGroup() override;
    void setPhase(const MobileAgentCursor::Phase& phase);
    // `pressed`: 0 at rest to 1 pressed; `key`: the key cap's pop, 0 to 1.
    void setMotion(double pressed, double key, bool tagShown);
    void setKey(const std::string& text);
    MorvaneCursorTag& tag() { return *tag_; }
    MorvaneCursorKey& key() { return *key_; }
    bool animates() const;

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void releaseChildren();
    MobileAgentCursor::Phase phase_;
    sigc::connection disposed_;
    MorvaneCursorTag* tag_;
    MorvaneCursorKey* key_;
    double pressed_ = 0, keyPop_ = 0;
    bool tagShown_ = true;
};

// One chat's agent cursor over the page it works in: the effect of the moment, the click
// ripples and the cursor group, drawn in the web view's own coordinates. It asks for frames
// only while it is mapped and something moves, and never takes pointer input.
class MorvaneCursorOverlay : public Gtk::Widget {
public:
    explicit MorvaneCursorOverlay(std::shared_ptr<MorvaneCursorModel> model);
    ~MorvaneCursorOverlay() override;
    const std::shared_ptr<MorvaneCursorModel>& model() const { return model_; }
    // Where the arrow's point stands in the overlay.
    CursorPoint tip() const;
    bool ticking() const { return tick_ != 0; }
    long frames() const { return frames_; }
    // The target outline drawn now, if any, and its opacity.
    std::optional<CursorRect> outlined() const { return outlined_; }
    double outlineOpacity() const;
    // Whether the cursor is faded in, or fading in.
    bool shows() const { return visible_; }
    MorvaneCursorGroup& group() { return *group_; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    void on_unmap() override;

private:
    // A value eased or sprung towards its target on the monotonic clock.
    struct Tween {
        double from = 0, to = 0, start = 0;
        CursorAnimation curve;
        double at(double now) const;
        bool moving(double now) const;
        void go(double now, double target, CursorAnimation how);
    };
    void read();
    void release();
    bool needsFrames(double now) const;
    void wantFrames();
    void applyMotion(double now);
    MobileAgentCursor::Phase phase() const;

    std::shared_ptr<MorvaneCursorModel> model_;
    MorvaneCursorGroup* group_;
    ObservationToken observation_;
    sigc::connection disposed_;
    guint tick_ = 0;
    long frames_ = 0;
    bool read_ = false;
    // What the model showed at the last read.
    CursorPoint position_, from_;
    bool placed_ = false, visible_ = false, pressed_ = false;
    std::optional<std::string> keyLabel_;
    std::optional<CursorRect> target_, dragOrigin_;
    MobileAgentCursor::Phase pagePhase_;
    std::optional<MobileAgentCursor::Phase> runPhase_;
    std::map<UUID, std::pair<CursorPoint, double>> ripples_;  // id: point and start
    Tween fade_, press_, key_, outline_;
    // The target outline last shown: kept while it fades out.
    std::optional<CursorRect> outlined_;
};

}  // namespace morvane
