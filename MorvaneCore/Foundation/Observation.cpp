#include "MorvaneCore/Foundation/Observation.h"

#include <algorithm>

#include <glib.h>

namespace morvane {

namespace detail {

thread_local constinit TrackingFrame* currentTrackingFrame = nullptr;

void ObservationTracking::fire() {
    if (state != State::armed) return;
    state = State::done;
    auto handler = std::move(onChange);
    onChange = nullptr;
    if (handler) handler();
}

TrackingScope::TrackingScope(std::function<void()> onChange) {
    frame_.tracking = std::make_shared<ObservationTracking>();
    frame_.tracking->onChange = std::move(onChange);
    frame_.parent = currentTrackingFrame;
    currentTrackingFrame = &frame_;
}

TrackingScope::~TrackingScope() {
    currentTrackingFrame = frame_.parent;
    if (frame_.tracking->state == ObservationTracking::State::collecting) frame_.tracking->state = ObservationTracking::State::armed;
}

}  // namespace detail

void ObservationRegistrar::recordAccess(ObservationKey key) {
    auto& list = armed_[key];
    for (auto* frame = detail::currentTrackingFrame; frame; frame = frame->parent) {
        const auto& tracking = frame->tracking;
        if (tracking->state != detail::ObservationTracking::State::collecting) continue;
        // A function usually reads the same property many times in a row; arm it once.
        bool seen = false;
        for (std::size_t i = list.size(), stop = list.size() > 4 ? list.size() - 4 : 0; i > stop; --i) {
            if (list[i - 1] == tracking) {
                seen = true;
                break;
            }
        }
        if (seen) continue;
        // Handlers that fired through another key stay here until the list would grow.
        if (list.size() == list.capacity() && list.size() >= 8) {
            std::erase_if(list, [](const auto& t) { return t->state == detail::ObservationTracking::State::done; });
        }
        list.push_back(tracking);
    }
}

void ObservationRegistrar::fire(ObservationKey key) {
    auto it = armed_.find(key);
    if (it == armed_.end()) return;
    auto list = std::move(it->second);
    armed_.erase(it);
    // A change made while a tracked function is still running is not reported to it.
    std::vector<std::shared_ptr<detail::ObservationTracking>> stillCollecting;
    for (const auto& t : list)
        if (t->state == detail::ObservationTracking::State::collecting) stillCollecting.push_back(t);
    if (!stillCollecting.empty()) armed_.emplace(key, std::move(stillCollecting));
    // From here on `this` may die (a handler may destroy the owner).
    for (const auto& t : list) t->fire();
}

namespace detail {

ChangeObservation::ChangeObservation() : context_(g_main_context_ref_thread_default()) {}

ChangeObservation::~ChangeObservation() {
    if (pending_) {
        g_source_destroy(pending_);
        g_source_unref(pending_);
    }
    g_main_context_unref(context_);
}

void ChangeObservation::step() {
    if (cancelled_) return;
    auto self = shared_from_this();
    {
        TrackingScope scope{[self] { self->schedule(); }};
        tracking_ = scope.tracking();
        readTracked();
    }
    if (!cancelled_) deliver();
}

void ChangeObservation::schedule() {
    if (cancelled_ || pending_) return;
    GSource* source = g_idle_source_new();
    // Ahead of redraws, so a change and its redraw land in the same frame.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_static_name(source, "morvane observeChanges");
    g_source_set_callback(source, &ChangeObservation::dispatch, new std::shared_ptr<ChangeObservation>(shared_from_this()),
                          [](gpointer data) { delete static_cast<std::shared_ptr<ChangeObservation>*>(data); });
    g_source_attach(source, context_);
    pending_ = source;
}

int ChangeObservation::dispatch(void* data) {
    auto self = *static_cast<std::shared_ptr<ChangeObservation>*>(data);
    if (self->pending_) {
        g_source_unref(self->pending_);
        self->pending_ = nullptr;
    }
    self->step();
    return G_SOURCE_REMOVE;
}

void ChangeObservation::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    auto self = shared_from_this();  // the references dropped below may be the last ones
    if (auto tracking = tracking_.lock()) tracking->disarm();
    if (GSource* source = std::exchange(pending_, nullptr)) {
        g_source_destroy(source);
        g_source_unref(source);
    }
}

}  // namespace detail

void ObservationHandle::cancel() const {
    if (auto observation = observation_.lock()) observation->cancel();
}

bool ObservationHandle::isActive() const {
    auto observation = observation_.lock();
    return observation && observation->isActive();
}

}  // namespace morvane
