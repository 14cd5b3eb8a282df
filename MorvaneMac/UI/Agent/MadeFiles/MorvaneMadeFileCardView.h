#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "MorvaneCore/MadeFiles/MadeFileCard.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileArrival.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileMenu.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileTile.h"

namespace morvane {

class MacAgent;

// One full card under an answer: icon, title, status line, Open, the menu and, for a write
// that stopped or failed, its action buttons. `arrival` is when it first came in, if it
// animates in.
class MorvaneMadeFileCardView : public MorvaneArrivingBox {
public:
    MorvaneMadeFileCardView(std::shared_ptr<MacAgent> agent, MadeFileCard card, bool wroteSomething, bool running,
                            std::optional<std::int64_t> arrival = std::nullopt);
    const MadeFileCard& card() const { return card_; }

private:
    std::shared_ptr<MacAgent> agent_;
    MadeFileCard card_;
    MorvaneRemoveAsk asking_;
};

}  // namespace morvane
