#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// A space's icon: an emoji, a symbol's name, image bytes, or nothing.
struct SpaceIcon {
    enum class Kind { emoji, symbol, image, none };
    Kind kind = Kind::none;
    std::string value;  // the emoji, the symbol name or the image bytes

    static SpaceIcon emoji(std::string text) { return {Kind::emoji, std::move(text)}; }
    static SpaceIcon symbol(std::string name) { return {Kind::symbol, std::move(name)}; }
    static SpaceIcon image(std::string bytes) { return {Kind::image, std::move(bytes)}; }
    static SpaceIcon none() { return {}; }

    // One icon by precedence: non-empty image bytes, then a non-empty symbol name, then a
    // non-empty emoji, else none.
    static SpaceIcon picking(const std::string& emoji, const std::optional<std::string>& symbol,
                             const std::optional<std::string>& image);

    // The payload of one kind: the emoji's text (empty for any other kind), the symbol's name,
    // the image's bytes (none for any other kind).
    std::string emojiText() const { return kind == Kind::emoji ? value : std::string(); }
    std::optional<std::string> symbolName() const;
    std::optional<std::string> imageBytes() const;

    // The seedling a space being created shows.
    static SpaceIcon newSpace() { return emoji("\U0001F331"); }
    // The symbols the icon picker offers, in its order: the imported browser's picker, then more.
    static const std::vector<std::string>& pickerSymbols();
    static const std::vector<std::string>& extraPickerSymbols();

    bool operator==(const SpaceIcon&) const = default;
};

}  // namespace morvane

template <>
struct std::hash<morvane::SpaceIcon> {
    std::size_t operator()(const morvane::SpaceIcon& icon) const noexcept {
        return std::hash<std::string>{}(icon.value) ^ (static_cast<std::size_t>(icon.kind) * 0x9E3779B97F4A7C15ull);
    }
};
