#pragma once
#include <memory>
#include <optional>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneMac/UI/Tasks/MacTaskAlert.h"

namespace morvane {

class MacBrowser;

// The question raised while the browser holds a task page it did not close because its task
// still works: stop and close it (asked no second time), or keep it.
class MacTaskCloseAsk : public MacTaskAlert {
public:
    explicit MacTaskCloseAsk(std::shared_ptr<MacBrowser> browser);

private:
    std::shared_ptr<MacBrowser> browser_;
    ObservationToken watch_;
};

}  // namespace morvane
