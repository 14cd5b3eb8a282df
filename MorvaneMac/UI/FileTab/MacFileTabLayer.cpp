#include "MorvaneMac/UI/FileTab/MacFileTabLayer.h"

#include "MorvaneKit/Browser/FileSandboxView.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/FileTab/MacFileBar.h"
#include "MorvaneMac/UI/FileTab/MacFileTabPage.h"
#include "MorvaneMac/UI/PageCard.h"

namespace morvane {

void MacFileTabLayer::install(PageCard& card, std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent) {
    // On the pages' context from the start, before any web process has begun.
    FileSandboxView::registerScheme(webkit_web_context_get_default());
    auto* page = Gtk::make_managed<MacFileTabPage>(browser, agent);
    auto* bar = Gtk::make_managed<MacFileBar>(browser, agent, [weak = std::weak_ptr(browser)] {
        auto b = weak.lock();
        if (b && b->commandBar() != MacCommandBar::Mode::editCurrent) b->setCommandBar(MacCommandBar::Mode::editCurrent);
    });
    card.setFileTabLayer(*page, *bar, [bar](bool compact) { bar->setCompact(compact); });
}

}  // namespace morvane
