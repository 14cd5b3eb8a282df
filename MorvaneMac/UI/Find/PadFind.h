#pragma once
#include <memory>
#include <string>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/Browser/MacPage.h"

namespace morvane {

// The find state of one browser window: whether the bar is open, the query, the count and
// position of the matches, and the page searched (held weakly). Main thread only.
class PadFind : public Observable {
public:
    PadFind();
    ~PadFind();
    PadFind(const PadFind&) = delete;
    PadFind& operator=(const PadFind&) = delete;

    // Observed.
    bool isOpen() const { return isOpen_.get(); }
    const std::string& query() const { return query_.get(); }
    int current() const { return current_.get(); }
    int total() const { return total_.get(); }
    // Grows each time the bar is opened on a page: the bar moves focus to its field.
    int focusRequests() const { return focusRequests_.get(); }

    // A different query starts a fresh search at once; the same one does nothing.
    void setQuery(std::string query);
    // Opens the bar on the page (nothing without one) and searches the query afresh.
    void open(const std::shared_ptr<MacPage>& page);
    // +1 next, -1 previous; opens the bar on the page first when needed.
    void step(int step, const std::shared_ptr<MacPage>& page);
    // Closes the bar, removes the marks and gives the keyboard back to the page.
    void close();

    std::shared_ptr<MacPage> page() const { return page_.lock(); }
    // Runs the find script; only the answer of the latest search is applied.
    void search(int step);
    void clearMarks();

private:
    Observed<bool> isOpen_{this, false};
    Observed<std::string> query_{this};
    Observed<int> current_{this, 0};
    Observed<int> total_{this, 0};
    Observed<int> focusRequests_{this, 0};
    std::weak_ptr<MacPage> page_;
    long generation_ = 0;
    std::shared_ptr<PadFind*> self_;  // answers hold this weakly
};

}  // namespace morvane
