#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace morvane {

// Observation by access: a function run under tracking records every observed property it
// reads, and a one-shot handler armed on those properties fires when any of them is about
// to change. Everything here is used on the main thread.

// Names one observed property inside its registrar; the property's own address serves.
using ObservationKey = const void*;

namespace detail {

struct ObservationTracking {
    enum class State : unsigned char { collecting, armed, done };
    State state = State::collecting;
    std::function<void()> onChange;

    // Called by a registrar when an armed key is about to change.
    void fire();
    void disarm() {
        state = State::done;
        onChange = nullptr;
    }
};

struct TrackingFrame {
    std::shared_ptr<ObservationTracking> tracking;
    TrackingFrame* parent = nullptr;
};

extern thread_local constinit TrackingFrame* currentTrackingFrame;

// One tracking scope: reads made while it lives arm `onChange` (and every enclosing scope's
// handler, so nested tracking reports to the outer one too). The handler is live once the scope ends.
class TrackingScope {
public:
    explicit TrackingScope(std::function<void()> onChange);
    ~TrackingScope();
    TrackingScope(const TrackingScope&) = delete;
    TrackingScope& operator=(const TrackingScope&) = delete;
    const std::shared_ptr<ObservationTracking>& tracking() const { return frame_.tracking; }

private:
    TrackingFrame frame_;
};

}  // namespace detail

// The handlers armed on one object's observed properties. Dying, it drops them unfired.
class ObservationRegistrar {
public:
    ObservationRegistrar() = default;
    ObservationRegistrar(const ObservationRegistrar&) = delete;
    ObservationRegistrar& operator=(const ObservationRegistrar&) = delete;

    // Records a read of `key` when tracking is on; free otherwise.
    void access(ObservationKey key) {
        if (detail::currentTrackingFrame) recordAccess(key);
    }
    // Fires and drops every handler armed on `key`; call before the change is stored.
    void willSet(ObservationKey key) {
        if (!armed_.empty()) fire(key);
    }
    // Notifies, then runs the change.
    template <class F>
    decltype(auto) withMutation(ObservationKey key, F&& change) {
        willSet(key);
        return std::forward<F>(change)();
    }

private:
    void recordAccess(ObservationKey key);
    void fire(ObservationKey key);

    std::unordered_map<ObservationKey, std::vector<std::shared_ptr<detail::ObservationTracking>>> armed_;
};

// Base of every observable state object. Not copyable or movable: observed properties
// point at their owner's registrar.
class Observable {
public:
    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    ObservationRegistrar& observationRegistrar() const { return registrar_; }

protected:
    ~Observable() = default;

private:
    mutable ObservationRegistrar registrar_;
};

// One observed property of an Observable:
//     class MacWindowState : public Observable {
//     public:
//         Observed<bool> showSidebar{this, true};
//     };
// Reading records the access; assigning a different value notifies first; an equal value
// is stored silently; modify() changes the value in place and always notifies.
template <class T>
class Observed {
public:
    template <class... Args>
    explicit Observed(const Observable* owner, Args&&... args)
        : registrar_(&owner->observationRegistrar()), value_(std::forward<Args>(args)...) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    const T& get() const {
        registrar_->access(key());
        return value_;
    }
    const T& operator()() const { return get(); }
    operator const T&() const { return get(); }
    const T* operator->() const { return &get(); }
    // Reads without recording.
    const T& peek() const { return value_; }

    template <class U = T>
        requires std::assignable_from<T&, U&&>
    void set(U&& newValue) {
        if constexpr (std::equality_comparable_with<const T&, const U&>) {
            if (value_ == newValue) {
                value_ = std::forward<U>(newValue);
                return;
            }
        }
        registrar_->willSet(key());
        value_ = std::forward<U>(newValue);
    }
    template <class U = T>
        requires std::assignable_from<T&, U&&>
    Observed& operator=(U&& newValue) {
        set(std::forward<U>(newValue));
        return *this;
    }

    // Changes the value in place (appending, editing a member); notifies whether or not it changed.
    template <class F>
    decltype(auto) modify(F&& change) {
        registrar_->willSet(key());
        return std::forward<F>(change)(value_);
    }
    // Tells observers the value changed in a way the property cannot see.
    void notify() { registrar_->willSet(key()); }

    ObservationKey key() const { return this; }

private:
    ObservationRegistrar* registrar_;
    T value_;
};

// Runs `apply` under tracking and arms `onChange` once on every observed property it read.
// `onChange` runs (at most once) before the first of them changes, and reads nothing itself;
// it must not destroy the object being changed, whose store follows it.
// Returns what `apply` returns.
template <class Apply, class OnChange>
decltype(auto) withObservationTracking(Apply&& apply, OnChange&& onChange) {
    detail::TrackingScope scope{std::function<void()>(std::forward<OnChange>(onChange))};
    return std::forward<Apply>(apply)();
}

namespace detail {

class ChangeObservation : public std::enable_shared_from_this<ChangeObservation> {
public:
    ChangeObservation();
    virtual ~ChangeObservation();
    ChangeObservation(const ChangeObservation&) = delete;
    ChangeObservation& operator=(const ChangeObservation&) = delete;

    // One tracking step: read under tracking, arm the re-read, hand over a changed value.
    void step();
    void cancel();
    bool isActive() const { return !cancelled_; }

protected:
    virtual void readTracked() = 0;  // runs `of` and keeps the value
    virtual void deliver() = 0;      // compares with the last value and calls `apply`

private:
    void schedule();
    static int dispatch(void* data);

    GMainContext* context_;
    GSource* pending_ = nullptr;
    std::weak_ptr<ObservationTracking> tracking_;
    bool cancelled_ = false;
};

template <class V, class Of, class Apply>
class ChangeObservationOf final : public ChangeObservation {
public:
    ChangeObservationOf(Of of, Apply apply) : of_(std::move(of)), apply_(std::move(apply)) {}

protected:
    void readTracked() override { read_.emplace(of_()); }
    void deliver() override {
        V value = std::move(*read_);
        read_.reset();
        if (last_ && *last_ == value) return;
        last_ = std::move(value);
        apply_(std::as_const(*last_));
    }

private:
    Of of_;
    Apply apply_;
    std::optional<V> last_;
    std::optional<V> read_;
};

class UpdateObservation final : public ChangeObservation {
public:
    explicit UpdateObservation(std::function<void()> update) : update_(std::move(update)) {}

protected:
    void readTracked() override { update_(); }
    void deliver() override {}

private:
    std::function<void()> update_;
};

}  // namespace detail

// Refers to a running observation; dropping it leaves the observation running.
class ObservationHandle {
public:
    ObservationHandle() = default;
    explicit ObservationHandle(std::weak_ptr<detail::ChangeObservation> observation) : observation_(std::move(observation)) {}
    // Stops the observation: `apply` is not called again.
    void cancel() const;
    // True until cancelled or until nothing it observes is left.
    bool isActive() const;

private:
    std::weak_ptr<detail::ChangeObservation> observation_;
};

// Owns an observation and stops it when destroyed; keep one per view or controller:
//     ObservationToken title_ = observeChanges([&] { return tab.title(); }, [&](const std::string& t) { ... });
class ObservationToken {
public:
    ObservationToken() = default;
    ObservationToken(ObservationHandle handle) : handle_(std::move(handle)) {}  // NOLINT: taking ownership is the point
    ObservationToken(ObservationToken&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    ObservationToken& operator=(ObservationToken&& other) noexcept {
        if (this != &other) {
            handle_.cancel();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;
    ~ObservationToken() { handle_.cancel(); }

    void cancel() { std::exchange(handle_, {}).cancel(); }
    bool isActive() const { return handle_.isActive(); }
    // Lets the observation run on without this token.
    ObservationHandle release() { return std::exchange(handle_, {}); }

private:
    ObservationHandle handle_;
};

// Calls `apply` with `of()` at once, and again whenever the observed state `of` read changes
// in a way that changes its value. The re-read happens on a later turn of the main loop of the
// calling thread's context, so changes made together are read together; an equal value calls
// nothing. Lasts while the observed objects exist; cancel through the handle, or keep it in an
// ObservationToken to stop when the token goes.
template <class Of, class Apply>
ObservationHandle observeChanges(Of&& of, Apply&& apply) {
    using V = std::decay_t<std::invoke_result_t<std::decay_t<Of>&>>;
    static_assert(std::equality_comparable<V>, "observeChanges needs a value that can be compared");
    auto observation = std::make_shared<detail::ChangeObservationOf<V, std::decay_t<Of>, std::decay_t<Apply>>>(
        std::forward<Of>(of), std::forward<Apply>(apply));
    observation->step();
    return ObservationHandle{observation};
}

// Runs `update` at once under tracking, and again on a later main-loop turn whenever something
// it read changes: the shape of a view that rebuilds from state with no value to compare.
//     ObservationToken redraw_ = observeUpdates([this] { label_.set_text(state_.title()); });
inline ObservationHandle observeUpdates(std::function<void()> update) {
    auto observation = std::make_shared<detail::UpdateObservation>(std::move(update));
    observation->step();
    return ObservationHandle{observation};
}

}  // namespace morvane
