#pragma once
#include <map>
#include <memory>
#include <vector>

#include <gdkmm/texture.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

class MacBrowser;

// The stills of the pages task rails show, one store for the whole application, by tab id.
// Main thread only; stills live in memory and go once their page does.
// callback-safe: one for the whole program (shared())
class MacTaskRailStills : public Observable {
public:
    static constexpr int stillWidth = 544;  // twice the card's picture
    static MacTaskRailStills& shared();

    const std::map<UUID, Glib::RefPtr<Gdk::Texture>>& images() const { return images_.get(); }
    // Drops the stills of pages the browser no longer has, then snapshots the given pages one
    // after another: only those with a window and a width, and not a loading page that has one.
    Task<void> refresh(std::vector<UUID> ids, std::weak_ptr<MacBrowser> browser);
    // How many snapshots have been asked of the engine; at most one is ever in flight.
    int taken() const { return taken_; }
    int maxInFlight() const { return maxInFlight_; }
    // A snapshot brought to the still width, its proportions kept.
    static Glib::RefPtr<Gdk::Texture> scaled(GdkTexture* snapshot);

private:
    Observed<std::map<UUID, Glib::RefPtr<Gdk::Texture>>> images_{this};
    int inFlight_ = 0, maxInFlight_ = 0, taken_ = 0;
};

}  // namespace morvane
