#pragma once
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvane {

// The desktop edition's chord: a key string and the platform's key-event modifier flags
// (the macOS values, which keybindings.json carries between devices).
struct KeyChord {
    // A set of the four modifier keys as their flag bits.
    struct Modifiers {
        std::uint32_t rawValue = 0;
        static constexpr std::uint32_t shift = 0x20000, control = 0x40000, option = 0x80000, command = 0x100000;
        static constexpr std::uint32_t all = shift | control | option | command;
        bool contains(std::uint32_t bits) const { return (rawValue & bits) == bits; }
        Modifiers operator|(Modifiers o) const { return {rawValue | o.rawValue}; }
        Modifiers operator&(Modifiers o) const { return {rawValue & o.rawValue}; }
        Modifiers minus(Modifiers o) const { return {rawValue & ~o.rawValue}; }
        bool operator==(const Modifiers&) const = default;
    };

    // Key strings of the special keys, as the platform reports their characters.
    static constexpr std::string_view tab = "\t";
    static constexpr std::string_view left = "\uF702";
    static constexpr std::string_view right = "\uF703";
    static constexpr std::string_view up = "\uF700";
    static constexpr std::string_view down = "\uF701";
    static constexpr std::string_view deleteKey = "\b";
    static constexpr std::string_view f12 = "\uF70F";
    static constexpr std::string_view space = " ";
    static constexpr std::string_view escape = "\x1B";

    std::string key;  // unshifted and lower-case, or a special key string
    std::uint32_t modifiers = 0;

    Modifiers keys() const { return {modifiers}; }

    // One key press as the key-event handler sees it.
    struct Press {
        std::string characters;  // with the modifiers applied (shifted characters for Shift)
        std::uint16_t keyCode = 0;  // virtual key code of the key's position (ANSI layout)
        std::uint32_t modifiers = 0;
        // Lower-cased, then unshifted.
        std::string key() const;
        // As key(), but a Shift-digit press records its digit.
        std::string recordedKey() const;
        bool operator==(const Press&) const = default;
    };

    // A character match beats a position match.
    enum class Match { character, position };
    enum class RecordingStep { cancel, clear, record };

    // `typable` tells whether a key string can be typed directly on the current layout.
    using Typable = std::function<bool(std::string_view)>;
    std::optional<Match> match(const Press& press, const Typable& typable) const;

    // The item the press triggers: the first with a character match, else the first with a
    // position match.
    template <class Item, class Chords>
    static const Item* first(const std::vector<Item>& items, Chords&& chords, const Press& press, const Typable& typable) {
        const Item* byPosition = nullptr;
        for (const auto& item : items) {
            bool position = false;
            for (const auto& chord : chords(item)) {
                auto m = chord.match(press, typable);
                if (m == Match::character) return &item;
                position = position || m == Match::position;
            }
            if (position && !byPosition) byPosition = &item;
        }
        return byPosition;
    }

    static RecordingStep recordingStep(std::uint16_t keyCode, std::uint32_t modifiers);
    static bool isRecordable(std::string_view key, std::uint32_t modifiers);
    static bool isCommandReturn(std::uint16_t keyCode, std::uint32_t modifiers);

    // ⌃ ⌥ ⇧ ⌘ as held, then the key's cap.
    std::vector<std::string> caps() const;
    std::string display() const;

    bool operator==(const KeyChord&) const = default;
};

// {"key", "modifiers"}, both required.
void to_json(nlohmann::json& j, const KeyChord& chord);
void from_json(const nlohmann::json& j, KeyChord& chord);

}  // namespace morvane

template <>
struct std::hash<morvane::KeyChord> {
    std::size_t operator()(const morvane::KeyChord& c) const noexcept {
        return std::hash<std::string>{}(c.key) * 31 + std::hash<std::uint32_t>{}(c.modifiers);
    }
};
