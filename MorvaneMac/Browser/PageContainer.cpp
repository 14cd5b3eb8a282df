#include "MorvaneMac/Browser/PageContainer.h"

#include "MorvaneCore/Tabs/MacTabs.h"

namespace morvane {

PageContainer::PageContainer(std::shared_ptr<MacBrowser> browser) : browser_(browser) {
    changed_ = browser->changed().connect([this] { update(); });
    update();
}

PageContainer::~PageContainer() { changed_.disconnect(); }

void PageContainer::update() {
    // Making a missing page changes the model, which calls back here: run once more after.
    if (updating_) {
        again_ = true;
        return;
    }
    auto browser = browser_.lock();
    if (!browser) return;
    updating_ = true;
    do {
        again_ = false;
        auto pages = browser->cardPages(browser->tabs().selected());
        show(pages.front, pages.behind);
    } while (again_);
    updating_ = false;
}

}  // namespace morvane
