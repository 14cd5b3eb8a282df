#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneTurnView.h"

namespace morvane {

// The displayed chat from end to end: an introduction while it has no turns, every turn, and
// the live status line. Turns sit in a list view, so a long chat builds only the turns near
// the visible area; a streamed delta redraws the live turn alone. The view keeps the bottom
// in view while the user stays within 80 points of it.
class MorvaneChatTranscript : public Gtk::Box {
public:
    MorvaneChatTranscript(std::shared_ptr<MacAgent> agent, MorvaneTurnView::Edit edit, std::function<void()> openSettings);
    ~MorvaneChatTranscript() override;

    // For tests and the layout report.
    bool atBottom() const { return atBottom_; }
    std::size_t itemCount() const;
    // The turn views built now (only those near the visible area).
    std::vector<MorvaneTurnView*> builtTurns() const;
    MorvaneTurnView* turnView(UUID turn) const;
    MorvaneStatusLine* statusLine() const;
    bool showsEmptyState() const;
    Gtk::ScrolledWindow& scroller() { return scroller_; }
    double distanceFromBottom() const;
    void scrollToBottom();

private:
    struct Shape {
        UUID chat;
        std::vector<UUID> turns;
        bool running = false;
        bool status = false;
        std::size_t lastSteps = 0;
        bool operator==(const Shape&) const = default;
    };
    class Item;
    class Row;
    void apply(const Shape& shape);
    void follow();
    void fitSpacer();
    void buildSoon();
    void stopBuildWait();
    void buildPass();
    void buildAheadSoon();
    int heightOf(UUID turn) const;
    void keepHeight(UUID turn, int height);
    int indexOf(UUID turn) const;
    // Turn views outlive the rows that show them: a row far from view or dropped by the list
    // hands its view back, and the next row to build takes one, the one that showed its turn
    // if it is there, whose texts are laid out already.
    std::unique_ptr<MorvaneTurnView> takeView(UUID turn);
    void giveBack(std::unique_ptr<MorvaneTurnView> view);
    static constexpr int estimatedHeight = 160;  // a turn not yet built
    static constexpr std::size_t spareViews = 40;
    static constexpr int aheadRows = 4;       // built on either side of the view
    static constexpr int keptRows = 12;       // further away a row gives its view back

    std::shared_ptr<MacAgent> agent_;
    MorvaneTurnView::Edit edit_;
    std::function<void()> openSettings_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListView list_;
    Glib::RefPtr<Gio::ListStore<Item>> items_;
    std::vector<Row*> rows_;
    Shape shape_;
    bool atBottom_ = true;
    bool pinning_ = false;
    double seenUpper_ = 0, seenPage_ = 0;  // the length and page of the last move
    bool followPending_ = false;
    bool buildPending_ = false;
    GdkFrameClock* buildClock_ = nullptr;
    gulong buildHandler_ = 0;
    std::vector<UUID> ahead_;  // rows to build next, nearest to the view first
    bool aheadPending_ = false;
    int strayPasses_ = 0;  // passes in a row that found the list's rows away from the view
    std::unordered_map<UUID, int> heights_;  // of the turns built so far
    long long heightSum_ = 0;
    std::unordered_map<UUID, int> turnIndex_;  // each turn's place in the chat
    std::vector<std::unique_ptr<MorvaneTurnView>> spare_;  // newest last
    int spacer_ = 0;  // the height of the spacer above the content
    Row* spacerRow_ = nullptr;
    ObservationToken shapeObservation_;
    ObservationToken streamObservation_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
