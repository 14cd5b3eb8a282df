#include "MorvaneMac/UI/Agent/Transcript/MorvaneChatTranscript.h"

#include <algorithm>
#include <limits>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Chats/MacTranscriptRules.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

// One entry of the list: the introduction, a turn, or the status line.
class MorvaneChatTranscript::Item : public Glib::Object {
public:
    enum class Kind { spacer, empty, turn, status };
    Kind kind;
    UUID turn;
    static Glib::RefPtr<Item> create(Kind kind, UUID turn = {}) { return Glib::make_refptr_for_instance<Item>(new Item(kind, turn)); }

protected:
    Item(Kind k, UUID t) : Glib::ObjectBase(typeid(Item)), kind(k), turn(t) {}
};

namespace {

Gtk::Widget* emptyState() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    PadDraw::identify(*box, "morvane-empty");
    box->set_margin_top(24);
    box->set_margin_bottom(24);
    auto* orb = Gtk::make_managed<MorvaneOrb>(28, true, false);
    orb->set_halign(Gtk::Align::START);
    box->append(*orb);
    box->append(*transcriptLabel("What should Morvane do?", {"morvane-empty-title"}));
    box->append(*transcriptLabel("It reads and works on your pages in this browser: searching, clicking, typing, comparing across tabs. "
                                 "It asks before sending, paying or deleting.",
                                 {"morvane-empty-text"}, true));
    return box;
}

}  // namespace

// A list row: builds what its item shows when first bound and reuses it while recycled.
class MorvaneChatTranscript::Row : public Gtk::Box {
public:
    // Vertical, so its child is measured for its width only.
    explicit Row(MorvaneChatTranscript& owner) : Gtk::Box(Gtk::Orientation::VERTICAL), owner_(owner) {
        set_hexpand(true);
        owner_.rows_.push_back(this);
        // GTK lets a dropped row's children go before its C++ side: the turn view goes back first.
        signal_destroy().connect([this] { release(); });
    }
    ~Row() override {
        release();
        std::erase(owner_.rows_, this);
        if (owner_.spacerRow_ == this) owner_.spacerRow_ = nullptr;
    }

    void bind(const Glib::RefPtr<Item>& item) {
        unbind();
        kind_ = item->kind;
        if (item->kind == Item::Kind::spacer)
            remove_css_class("morvane-transcript-item");
        else
            add_css_class("morvane-transcript-item");
        switch (item->kind) {
            case Item::Kind::spacer:
                if (!spacer_) {
                    spacer_ = Gtk::make_managed<Gtk::Box>();
                    append(*spacer_);
                }
                spacer_->set_visible(true);
                spacer_->set_size_request(-1, owner_.spacer_);
                owner_.spacerRow_ = this;
                break;
            case Item::Kind::empty:
                if (!empty_) {
                    empty_ = emptyState();
                    append(*empty_);
                }
                empty_->set_visible(true);
                break;
            case Item::Kind::turn:
                // Until it comes near the visible area the row stands in at the turn's height.
                turnID_ = item->turn;
                if (!placeholder_) {
                    placeholder_ = Gtk::make_managed<Gtk::Box>();
                    append(*placeholder_);
                }
                placeholder_->set_size_request(-1, owner_.heightOf(item->turn));
                placeholder_->set_visible(true);
                owner_.buildSoon();
                break;
            case Item::Kind::status: {
                // Made afresh each time: its clocks must not run while it is not shown.
                status_ = Gtk::make_managed<MorvaneStatusLine>();
                append(*status_);
                MacAgent* agent = owner_.agent_.get();
                statusText_ = observeChanges(
                    [agent] {
                        auto run = agent->run();
                        return run ? run->status.get() : std::string("Thinking");
                    },
                    [this](const std::string& text) {
                        if (status_) status_->setText(text);
                    });
                break;
            }
        }
    }
    void unbind() {
        if (spacer_) spacer_->set_visible(false);
        if (owner_.spacerRow_ == this) owner_.spacerRow_ = nullptr;
        if (empty_) empty_->set_visible(false);
        release();
        if (placeholder_) placeholder_->set_visible(false);
        turnID_.reset();
        statusText_.cancel();
        if (status_) {
            remove(*status_);
            status_ = nullptr;
        }
    }
    MorvaneTurnView* turn() const { return kind_ == Item::Kind::turn && turn_ ? turn_.get() : nullptr; }
    // Builds the turn's view in the stand-in's place.
    void build() {
        if (!turnID_ || turn_) return;
        turn_ = owner_.takeView(*turnID_);
        turn_->bind(*turnID_);
        append(*turn_);
        if (placeholder_) placeholder_->set_visible(false);
    }
    // Gives the turn's view back and stands in at its height.
    void release() {
        if (!turn_) return;
        keepHeight();
        turn_->unbind();
        if (turn_->get_parent()) remove(*turn_);
        owner_.giveBack(std::move(turn_));
        if (placeholder_ && turnID_) {
            placeholder_->set_size_request(-1, owner_.heightOf(*turnID_));
            placeholder_->set_visible(true);
        }
    }
    bool waiting() const { return turnID_ && !turn_; }
    std::optional<UUID> turnID() const { return turnID_; }
    // Remembers the built turn's height, as the list last placed it, for the stand-in that
    // shows it next.
    void keepHeight() {
        if (turnID_ && turn_ && placed()) owner_.keepHeight(*turnID_, get_height());
    }
    // The list hides the rows it does not place (their holder, not the row) and leaves them
    // where they were last.
    bool placed() const {
        auto* self = GTK_WIDGET(const_cast<Row*>(this)->gobj());
        auto* holder = gtk_widget_get_parent(self);
        return gtk_widget_get_height(self) > 0 && holder && gtk_widget_get_child_visible(holder);
    }
    // The turn's place in the chat; the list's own count of a moved row can lag behind.
    int position() const { return turnID_ ? owner_.indexOf(*turnID_) : -1; }
    MorvaneStatusLine* status() const { return status_; }
    bool empty() const { return empty_ && empty_->get_visible(); }
    void setSpacer(int height) {
        if (spacer_) spacer_->set_size_request(-1, height);
    }

private:
    MorvaneChatTranscript& owner_;
    Item::Kind kind_ = Item::Kind::empty;
    Gtk::Box* spacer_ = nullptr;
    Gtk::Widget* empty_ = nullptr;
    Gtk::Box* placeholder_ = nullptr;
    std::optional<UUID> turnID_;
    std::unique_ptr<MorvaneTurnView> turn_;
    MorvaneStatusLine* status_ = nullptr;
    ObservationToken statusText_;
};

MorvaneChatTranscript::MorvaneChatTranscript(std::shared_ptr<MacAgent> agent, MorvaneTurnView::Edit edit, std::function<void()> openSettings)
    : Gtk::Box(Gtk::Orientation::VERTICAL), agent_(std::move(agent)), edit_(std::move(edit)), openSettings_(std::move(openSettings)) {
    loadTranscriptStyle();
    add_css_class("morvane-transcript");
    set_vexpand(true);

    // A safe link from an answer goes to the desktop's handler, as links in text do; where it has
    // none, or the handler is this program or fails, a web link opens in a tab beside the current one.
    std::weak_ptr<MacAgent> weak = agent_;
    MorvaneInlineLabel::setOpener([weak](const std::string& url) {
        const bool web = url.size() > 5 && (g_ascii_strncasecmp(url.c_str(), "http:", 5) == 0 || g_ascii_strncasecmp(url.c_str(), "https:", 6) == 0);
        auto inATab = [weak, url] {
            auto agent = weak.lock();
            if (!agent) return;
            auto& browser = agent->browser();
            browser.open(url, browser.tabs().selected(), true);
        };
        if (web && MacLaunch::schemeComesBackHere(url.substr(0, url.find(':')))) inATab();
        else if (web) MacLaunch::openURI(url, inATab);
        else MacLaunch::openURI(url);
    });

    items_ = Gio::ListStore<Item>::create();
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([this](const Glib::RefPtr<Gtk::ListItem>& li) {
        auto* row = Gtk::make_managed<Row>(*this);
        li->set_child(*row);
        li->set_activatable(false);
        li->set_selectable(false);
    });
    factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& li) {
        auto item = std::dynamic_pointer_cast<Item>(li->get_item());
        if (auto* row = dynamic_cast<Row*>(li->get_child()); row && item) row->bind(item);
    });
    factory->signal_unbind().connect([](const Glib::RefPtr<Gtk::ListItem>& li) {
        if (auto* row = dynamic_cast<Row*>(li->get_child())) row->unbind();
    });
    list_.set_factory(factory);
    list_.set_model(Gtk::NoSelection::create(items_));
    list_.set_can_focus(false);

    scroller_.set_child(list_);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    PadDraw::identify(scroller_, "morvane-transcript");
    append(scroller_);

    auto adjustment = scroller_.get_vadjustment();
    // Only the user's scrolling turns following on or off. The list moves the view itself
    // when its length or the visible height changes (rows measured, a turn added, the status
    // line gone, the panel shorter under a queued message): such moves come with a new length
    // or page and leave following as it was.
    adjustment->signal_value_changed().connect([this] {
        auto a = scroller_.get_vadjustment();
        const bool relaid = a->get_upper() != seenUpper_ || a->get_page_size() != seenPage_;
        seenUpper_ = a->get_upper();
        seenPage_ = a->get_page_size();
        if (pinning_ || relaid) return;
        const bool now = MobileLongText::follows(distanceFromBottom());
        if (now != atBottom_) atBottom_ = now;
    });
    // Content that grows or shrinks keeps the bottom in view while following; short content
    // stands at the bottom, next to the composer, above a spacer that fills the rest.
    adjustment->signal_changed().connect([this] {
        follow();
        buildSoon();
        // A new length with no move: the next move is the user's again.
        std::weak_ptr<bool> alive = alive_;
        Glib::signal_idle().connect_once([this, alive] {
            if (alive.expired() || !*alive.lock()) return;
            seenUpper_ = scroller_.get_vadjustment()->get_upper();
            seenPage_ = scroller_.get_vadjustment()->get_page_size();
        });
    });
    adjustment->signal_value_changed().connect([this] { buildSoon(); });
    list_.signal_map().connect([this] { buildSoon(); });

    MacAgent* a = agent_.get();
    shapeObservation_ = observeChanges(
        [a] {
            Shape s;
            s.chat = a->displayedID();
            const auto& sessions = a->sessions();
            if (auto it = sessions.find(s.chat); it != sessions.end()) {
                for (const auto& turn : it->second.turns) s.turns.push_back(turn.id);
                if (!it->second.turns.empty()) {
                    const auto& last = it->second.turns.back();
                    s.lastSteps = last.timeline.size();
                    bool running = false;
                    for (const auto& step : last.timeline) running = running || step.phase == MacChatStepPhase::running;
                    s.status = !running;
                } else {
                    s.status = true;
                }
            }
            s.running = static_cast<bool>(a->run());
            s.status = MacTranscriptRules::showsStatusLine(s.running, !s.status);
            return s;
        },
        [this](const Shape& s) { apply(s); });
    // Streamed text and status changes move the view only while it follows.
    streamObservation_ = observeChanges(
        [a] {
            auto run = a->run();
            return run ? std::pair(run->liveText.get().size(), run->status.get()) : std::pair(std::size_t(0), std::string("Thinking"));
        },
        [this](const auto&) { follow(); });
}

MorvaneChatTranscript::~MorvaneChatTranscript() {
    *alive_ = false;
    stopBuildWait();
    shapeObservation_.cancel();
    streamObservation_.cancel();
    // The rows go while this object is still whole.
    gtk_list_view_set_model(list_.gobj(), nullptr);
    gtk_list_view_set_factory(list_.gobj(), nullptr);
}

void MorvaneChatTranscript::apply(const Shape& s) {
    const Shape old = shape_;
    shape_ = s;
    if (old.turns != s.turns) {
        turnIndex_.clear();
        for (std::size_t i = 0; i < s.turns.size(); ++i) turnIndex_[s.turns[i]] = int(i);
    }
    std::vector<Glib::RefPtr<Item>> wanted{Item::create(Item::Kind::spacer)};
    if (s.turns.empty()) wanted.push_back(Item::create(Item::Kind::empty));
    for (const auto& id : s.turns) wanted.push_back(Item::create(Item::Kind::turn, id));
    if (s.status) wanted.push_back(Item::create(Item::Kind::status));

    // Keep the entries that stay, so their rows keep their views; splice the rest.
    const guint have = items_->get_n_items();
    guint same = 0;
    while (same < have && same < wanted.size()) {
        auto item = items_->get_item(same);
        const auto& w = wanted[same];
        if (item->kind != w->kind || item->turn != w->turn) break;
        ++same;
    }
    std::vector<Glib::RefPtr<Item>> added(wanted.begin() + same, wanted.end());
    if (same < have || !added.empty()) items_->splice(same, have - same, added);

    const bool newChat = old.chat != s.chat;
    const bool newTurn = old.turns.size() != s.turns.size();
    if (newChat || newTurn) {
        atBottom_ = true;
        // Anchored at its end before the list lays out, a long chat builds the rows near its
        // end only, not those of its start first.
        if (const guint n = items_->get_n_items(); newChat || old.turns.empty())
            gtk_widget_activate_action(GTK_WIDGET(list_.gobj()), "list.scroll-to-item", "u", n - 1);
        follow();
    } else {
        follow();  // after the layout the change causes; it scrolls only while following
    }
}

void MorvaneChatTranscript::fitSpacer() {
    auto adjustment = scroller_.get_vadjustment();
    if (adjustment->get_page_size() <= 0 || list_.get_width() <= 0) return;
    // Content taller than the page needs no spacer, and measuring a long list costs.
    if (spacer_ == 0 && adjustment->get_upper() > adjustment->get_page_size() + 1) return;
    // The adjustment never reports less than a page, so the content is measured.
    int minimum = 0, natural = 0, b1 = 0, b2 = 0;
    list_.measure(Gtk::Orientation::VERTICAL, list_.get_width(), minimum, natural, b1, b2);
    const int content = natural - spacer_;
    const int wanted = std::max(0, int(adjustment->get_page_size()) - content);
    if (wanted == spacer_) return;
    spacer_ = wanted;
    if (spacerRow_) spacerRow_->setSpacer(spacer_);
}

int MorvaneChatTranscript::heightOf(UUID turn) const {
    auto it = heights_.find(turn);
    if (it != heights_.end()) return it->second;
    // Stand-ins at the mean of the turns measured so far keep the list's length, and with it
    // the scroll position, from jumping as they are built.
    return heights_.empty() ? estimatedHeight : int(heightSum_ / heights_.size());
}

int MorvaneChatTranscript::indexOf(UUID turn) const {
    auto it = turnIndex_.find(turn);
    return it != turnIndex_.end() ? it->second : -1;
}

void MorvaneChatTranscript::keepHeight(UUID turn, int height) {
    auto [it, added] = heights_.try_emplace(turn, height);
    heightSum_ += height - (added ? 0 : it->second);
    it->second = height;
}

// After the list has placed its rows: the rows in view get their turn views at once, the
// next few on either side one at a time while the main loop is idle, laid out ahead for the
// list's width, so that a scroll finds them ready; rows further away hand their views back and
// stand in at their heights. The rows' places are read after a frame's layout only: the list
// binds rows when the view scrolls, before it places them.
void MorvaneChatTranscript::buildSoon() {
    if (buildPending_) return;
    auto* clock = gtk_widget_get_frame_clock(GTK_WIDGET(list_.gobj()));
    if (!clock) return;  // built once the list is on screen
    buildPending_ = true;
    buildClock_ = GDK_FRAME_CLOCK(g_object_ref(clock));  // held, so it can be let go of after the window is gone
    buildHandler_ = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](MorvaneChatTranscript* self) {
        self->stopBuildWait();
        self->buildPass();
    }), this);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

void MorvaneChatTranscript::stopBuildWait() {
    if (buildClock_ && buildHandler_) g_signal_handler_disconnect(buildClock_, buildHandler_);
    if (buildClock_) g_object_unref(buildClock_);
    buildClock_ = nullptr;
    buildHandler_ = 0;
    buildPending_ = false;
}

void MorvaneChatTranscript::buildPass() {
    const double page = std::max(1.0, scroller_.get_vadjustment()->get_page_size());
    const std::optional<UUID> last = shape_.turns.empty() ? std::nullopt : std::optional(shape_.turns.back());
    int lo = std::numeric_limits<int>::max(), hi = -1;  // the places in view
    bool bound = false;
    for (auto* row : rows_) {
        bound = bound || row->turnID();
        if (!row->turnID() || !row->placed()) continue;
        graphene_rect_t bounds;
        if (!gtk_widget_compute_bounds(GTK_WIDGET(row->gobj()), GTK_WIDGET(list_.gobj()), &bounds)) continue;
        if (bounds.origin.y + bounds.size.height <= 0 || bounds.origin.y >= page) continue;
        lo = std::min(lo, row->position());
        hi = std::max(hi, row->position());
    }
    std::vector<std::pair<int, UUID>> ahead;
    for (auto* row : rows_) {
        row->keepHeight();
        if (!row->turnID()) continue;
        const int at = row->position();
        const int distance = hi < 0 ? std::numeric_limits<int>::max() : at < lo ? lo - at : at > hi ? at - hi : 0;
        if (row->turnID() == last || distance == 0)
            row->build();
        else if (distance > keptRows)
            row->release();
        else if (distance <= aheadRows && row->waiting())
            ahead.emplace_back(distance, *row->turnID());
    }
    std::sort(ahead.begin(), ahead.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ahead_.clear();
    for (const auto& [distance, turn] : ahead) ahead_.push_back(turn);
    if (!ahead_.empty()) buildAheadSoon();

    // A scroll made before the list had laid out the rows at its new place can leave the list
    // holding rows far from the view, and the view blank. Rows just bound are placed by the
    // next layout, so the pass looks again after the next frame; a list still astray then is
    // sent to the item the view stands at.
    if (hi >= 0 || !bound) {
        strayPasses_ = 0;
    } else if (const guint n = items_->get_n_items(); n > 0 && strayPasses_ < 4) {
        if (strayPasses_++ > 0) {
            auto adjustment = scroller_.get_vadjustment();
            const double share = adjustment->get_upper() > 0 ? adjustment->get_value() / adjustment->get_upper() : 0;
            const guint at = atBottom_ ? n - 1 : std::min(n - 1, guint(share * n));
            gtk_widget_activate_action(GTK_WIDGET(list_.gobj()), "list.scroll-to-item", "u", at);
            if (atBottom_) follow();
        }
        buildSoon();
    }
}

void MorvaneChatTranscript::buildAheadSoon() {
    if (aheadPending_) return;
    aheadPending_ = true;
    std::weak_ptr<bool> alive = alive_;
    Glib::signal_idle().connect_once([this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        aheadPending_ = false;
        while (!ahead_.empty()) {
            const UUID turn = ahead_.front();
            ahead_.erase(ahead_.begin());
            auto it = std::find_if(rows_.begin(), rows_.end(), [&](Row* r) { return r->turnID() == turn && r->waiting(); });
            if (it == rows_.end()) continue;
            (*it)->build();
            // Measured now for the list's width, the row costs the list nothing when it shows it.
            if (auto* holder = (*it)->get_parent(); holder && list_.get_width() > 0) {
                int minimum = 0, natural = 0, b1 = 0, b2 = 0;
                holder->measure(Gtk::Orientation::VERTICAL, list_.get_width(), minimum, natural, b1, b2);
            }
            break;
        }
        if (!ahead_.empty()) buildAheadSoon();
    });
}

std::unique_ptr<MorvaneTurnView> MorvaneChatTranscript::takeView(UUID turn) {
    auto it = std::find_if(spare_.begin(), spare_.end(), [&](const auto& v) { return v->turnID() == turn; });
    if (it == spare_.end() && !spare_.empty()) it = spare_.begin();  // the one unused longest
    if (it != spare_.end()) {
        auto view = std::move(*it);
        spare_.erase(it);
        return view;
    }
    auto view = std::make_unique<MorvaneTurnView>(agent_, edit_, openSettings_);
    view->set_hexpand(true);
    return view;
}

void MorvaneChatTranscript::giveBack(std::unique_ptr<MorvaneTurnView> view) {
    spare_.push_back(std::move(view));
    if (spare_.size() > spareViews) spare_.erase(spare_.begin());
}

double MorvaneChatTranscript::distanceFromBottom() const {
    auto adjustment = const_cast<Gtk::ScrolledWindow&>(scroller_).get_vadjustment();
    return adjustment->get_upper() - (adjustment->get_value() + adjustment->get_page_size());
}

// The list moves its rows from the adjustment's value only outside its own layout, so the
// scroll waits for the next idle turn; requests made meanwhile share it.
void MorvaneChatTranscript::follow() {
    if (followPending_) return;
    followPending_ = true;
    std::weak_ptr<bool> alive = alive_;
    Glib::signal_idle().connect_once([this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        followPending_ = false;
        fitSpacer();
        if (!atBottom_) return;
        auto adjustment = scroller_.get_vadjustment();
        const double target = adjustment->get_upper() - adjustment->get_page_size();
        if (adjustment->get_value() == target) return;
        // The list places its rows from estimates until it has measured them: bringing the
        // last row into view first lets it measure the rows at the end.
        if (const guint n = items_->get_n_items())
            gtk_widget_activate_action(GTK_WIDGET(list_.gobj()), "list.scroll-to-item", "u", n - 1);
        pinning_ = true;
        adjustment->set_value(target);
        pinning_ = false;
    });
}

void MorvaneChatTranscript::scrollToBottom() {
    atBottom_ = true;
    follow();
}

std::size_t MorvaneChatTranscript::itemCount() const { return items_->get_n_items(); }

std::vector<MorvaneTurnView*> MorvaneChatTranscript::builtTurns() const {
    std::vector<MorvaneTurnView*> out;
    for (auto* row : rows_)
        if (auto* t = row->turn()) out.push_back(t);
    return out;
}

MorvaneTurnView* MorvaneChatTranscript::turnView(UUID turn) const {
    for (auto* t : builtTurns())
        if (t->turnID() == turn) return t;
    return nullptr;
}

MorvaneStatusLine* MorvaneChatTranscript::statusLine() const {
    for (auto* row : rows_)
        if (auto* s = row->status()) return s;
    return nullptr;
}

bool MorvaneChatTranscript::showsEmptyState() const {
    for (auto* row : rows_)
        if (row->empty()) return true;
    return false;
}

}  // namespace morvane
