#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MadeFileCard.h"

namespace morvane {

class MacAgent;

// The files an answer made, placed under it by the turn view: full cards for up to three files,
// a grid of tiles for more, slim rows for earlier versions and removed files. Follows the
// store live; shows nothing when the turn made no file.
//
//     auto files = Gtk::make_managed<MorvaneMadeFilesInAnswer>(agent, turn.id, isLastTurn && agent->run());
//     answerColumn.append(*files);  // below the answer's text
//     files->bind(otherTurn.id, false);  // a recycled turn view shows another turn
//     files->setLive(false);             // when the run ends
//     files->unbind();                   // the turn view goes back to the pool
class MorvaneMadeFilesInAnswer : public Gtk::Box {
public:
    MorvaneMadeFilesInAnswer(std::shared_ptr<MacAgent> agent, UUID turnID, bool live);
    ~MorvaneMadeFilesInAnswer() override { idle_.disconnect(); }
    void setLive(bool live) { live_ = live; }
    void bind(UUID turnID, bool live);
    // Stops following the store while the turn view waits in the pool; `bind` starts again.
    void unbind() {
        watch_.cancel();
        bound_ = false;
    }
    bool bound() const { return bound_; }
    UUID turnID() const { return turnID_; }

    struct Facts {
        std::vector<MadeFileCard> cards;
        std::vector<bool> wroteSomething;
        std::int64_t revision = 0;
        bool running = false;
        bool operator==(const Facts&) const = default;
    };

private:
    void rebuild(const Facts& facts);
    // When the file's card or tile first came in while the answer was live.
    std::optional<std::int64_t> arrival(UUID fileID);

    std::shared_ptr<MacAgent> agent_;
    UUID turnID_;
    bool live_ = false;
    bool expanded_ = false;
    bool bound_ = false;
    Facts shown_;
    std::map<UUID, std::int64_t> arrivals_;
    ObservationToken watch_;
    sigc::connection idle_;
};

}  // namespace morvane
