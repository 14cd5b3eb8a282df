#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Durations in milliseconds in 17 power-of-two buckets: small enough to copy, merge and store,
// still good for medians and tails.
struct LogHistogram {
    static constexpr int bucketCount = 17;

    std::array<std::int64_t, bucketCount> buckets{};
    std::int64_t count = 0;
    double totalMs = 0;  // finite durations only
    double maxMs = 0;

    static int bucket(double ms);
    static double lowerBound(int index);

    void record(double ms);
    void add(const LogHistogram& other);
    // An upper estimate of quantile `p` (0 to 1): the edge of the bucket holding it, capped at maxMs.
    double percentile(double p) const;
    double meanMs() const { return count == 0 ? 0 : totalMs / static_cast<double>(count); }

    bool operator==(const LogHistogram&) const = default;
};

Json perfJson(const LogHistogram& histogram);
// Throws JsonDecodingError. The bucket list is padded or cut to 17.
LogHistogram decodeLogHistogram(const Json& j);

// The newest `capacity` elements of a stream, kept oldest first; a full ring overwrites a slot.
template <class T>
class PerfRing {
public:
    explicit PerfRing(std::int64_t capacity = 1) : capacity_(capacity < 1 ? 1 : capacity) {
        storage_.reserve(static_cast<std::size_t>(capacity_ < 4096 ? capacity_ : 4096));
    }

    std::int64_t capacity() const { return capacity_; }
    std::int64_t appended() const { return appended_; }
    std::size_t count() const { return storage_.size(); }
    bool isEmpty() const { return storage_.empty(); }

    void append(T x) {
        ++appended_;
        if (static_cast<std::int64_t>(storage_.size()) < capacity_) {
            storage_.push_back(std::move(x));
            return;
        }
        storage_[head_] = std::move(x);
        head_ = (head_ + 1) % storage_.size();
    }

    std::vector<T> elements() const {
        std::vector<T> out;
        out.reserve(storage_.size());
        out.insert(out.end(), storage_.begin() + static_cast<std::ptrdiff_t>(head_), storage_.end());
        out.insert(out.end(), storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(head_));
        return out;
    }

    // Oldest first, without copying.
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t i = head_; i < storage_.size(); ++i) f(storage_[i]);
        for (std::size_t i = 0; i < head_; ++i) f(storage_[i]);
    }

    const T* last() const { return storage_.empty() ? nullptr : &storage_[lastSlot()]; }

    void removeAll() {
        storage_.clear();
        head_ = 0;
    }

    template <class F>
    void updateLast(F&& change) {
        if (!storage_.empty()) change(storage_[lastSlot()]);
    }

    // Appended is not compared: a ring read back from a file equals the one written.
    bool operator==(const PerfRing& other) const { return capacity_ == other.capacity_ && elements() == other.elements(); }

private:
    std::size_t lastSlot() const { return (head_ + storage_.size() - 1) % storage_.size(); }

    std::int64_t capacity_;
    std::vector<T> storage_;
    std::size_t head_ = 0;
    std::int64_t appended_ = 0;
};

// Rings are stored as {capacity, elements}; `encode`/`decode` code one element.
template <class T, class Encode>
Json perfRingJson(const PerfRing<T>& ring, Encode&& encode) {
    Json elements = Json::array();
    for (const auto& e : ring.elements()) elements.push_back(encode(e));
    return Json{{"capacity", ring.capacity()}, {"elements", std::move(elements)}};
}

template <class T, class Decode>
PerfRing<T> decodePerfRing(const Json& j, Decode&& decode) {
    if (!j.is_object()) throw JsonDecodingError("a ring must be an object");
    PerfRing<T> ring(jsonRequire<std::int64_t>(j, "capacity"));
    const Json* elements = jsonMember(j, "elements");
    if (!elements || !elements->is_array()) throw JsonDecodingError("missing key \"elements\"");
    for (const auto& e : *elements) ring.append(decode(e));
    return ring;
}

namespace PerfClock {
// b − a for monotonic readings, 0 when the clock went backwards.
constexpr std::uint64_t elapsed(std::uint64_t from, std::uint64_t to) { return to >= from ? to - from : 0; }
}  // namespace PerfClock

}  // namespace morvane
