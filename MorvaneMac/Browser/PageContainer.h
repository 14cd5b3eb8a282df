#pragma once
#include <memory>

#include <sigc++/sigc++.h>

#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/PageContainerView.h"

namespace morvane {

// The page card's container for one browser: after every change of the browser model it asks
// which views to mount (`MacBrowser::cardPages` of the selected tab) and shows them.
class PageContainer : public PageContainerView {
public:
    explicit PageContainer(std::shared_ptr<MacBrowser> browser);
    ~PageContainer() override;

    // Asks the browser model afresh and shows its answer.
    void update();

private:
    std::weak_ptr<MacBrowser> browser_;
    sigc::connection changed_;
    bool updating_ = false;
    bool again_ = false;
};

}  // namespace morvane
