/*
 * Shows the question about closing a task whenever the browser holds a task id to ask about, and
 * hides it when that id is cleared. Cancel and Escape only clear the id; the watch then withdraws
 * the card.
 */
#include "MorvaneMac/UI/Tasks/MacTaskCloseAsk.h"

#include "MorvaneCore/Tasks/MobileTaskLife.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

// The base is initialized before browser_, so the weak pointer is made while `browser` still holds
// its value, ahead of the move.
MacTaskCloseAsk::MacTaskCloseAsk(std::shared_ptr<MacBrowser> browser)
    : MacTaskAlert("pad-task-close-ask", [b = std::weak_ptr(browser)] {
          if (auto browser = b.lock()) browser->setTaskCloseAsked(std::nullopt);
      }),
      browser_(std::move(browser)) {
    MacTaskStyle::install();
    watch_ = observeChanges([b = browser_.get()] { return b->taskCloseAsked(); },
                            [this](const std::optional<UUID>& asked) {
                                if (!asked) {
                                    withdraw();
                                    return;
                                }
                                namespace Ask = MobileTaskLife::CloseAsk;
                                std::weak_ptr<MacBrowser> weak = browser_;
                                // With no field, present focuses the first button, here the one
                                // that stops the task.
                                present(std::string(Ask::title), std::string(Ask::message), nullptr,
                                        {{std::string(Ask::stop), "pad-task-stop-and-close", true,
                                          [weak] {
                                              if (auto b = weak.lock()) b->stopAndCloseTask();
                                          }},
                                         {std::string(Ask::cancel), "pad-task-close-cancel", false, [weak] {
                                              if (auto b = weak.lock()) b->setTaskCloseAsked(std::nullopt);
                                          }}});
                            });
}

}  // namespace morvane
