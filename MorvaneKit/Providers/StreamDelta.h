#pragma once
#include <functional>
#include <string>

namespace morvane {

// A piece of a reply as it streams in.
struct StreamDelta {
    enum class Kind { text, thinking };
    Kind kind = Kind::text;
    std::string text;

    static StreamDelta textPiece(std::string t) { return {Kind::text, std::move(t)}; }
    static StreamDelta thinkingPiece(std::string t) { return {Kind::thinking, std::move(t)}; }

    bool operator==(const StreamDelta&) const = default;
};

using StreamDeltaHandler = std::function<void(const StreamDelta&)>;

}  // namespace morvane
