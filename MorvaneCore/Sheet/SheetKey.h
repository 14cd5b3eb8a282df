#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

// A key the sheet grid handles while no cell is open.
struct SheetKey {
    enum class Kind { text, up, down, left, right, tab, backtab, enter, escape };
    Kind kind = Kind::text;
    std::string text;  // for `text`: the typed characters

    static SheetKey of(Kind kind) { return {kind, {}}; }
    static SheetKey typed(std::string text) { return {Kind::text, std::move(text)}; }
    bool operator==(const SheetKey&) const = default;
};

namespace SheetKeys {
// Turns a key press into a sheet key: `keyval` is the toolkit's key value, `character` the
// Unicode character it types (0 for none). Control, Alt and Super presses, control, format
// and private-use characters, and keys that type nothing give none.
std::optional<SheetKey> translate(std::uint32_t keyval, char32_t character, bool shift, bool command);
}  // namespace SheetKeys

}  // namespace morvane
