#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// How an outside agent's typing, key presses and pointer moves become input events: key names
// and codes, the key that types each ASCII character on a US layout, the editor commands of
// editing shortcuts, typing pieces, limits and the varied timing of holds.
namespace MCPInputPlan {

inline constexpr std::size_t pieceUTF16Limit = 3;
inline constexpr std::size_t pieceLimit = 256;
inline constexpr std::size_t keyTypingLimit = 100;
inline constexpr std::size_t textLimit = 20000;

// Modifier bits, as the page's input events carry them.
inline constexpr int altBit = 1, controlBit = 2, metaBit = 4, shiftBit = 8;

struct NamedKey {
    std::string code;
    int virtualCode = 0;
    bool operator==(const NamedKey&) const = default;
};
// "Enter", "Tab", the arrows, "F1"..."F12"...: 26 keys, names matched exactly.
const std::map<std::string, NamedKey, std::less<>>& keys();

struct TextKey {
    std::string code;
    int virtualCode = 0;
    int modifiers = 0;       // 0, or Shift
    std::string unmodified;  // what the key types without modifiers
    bool operator==(const TextKey&) const = default;
};
// The key that types one character (one ASCII scalar), or nothing.
std::optional<TextKey> textKey(std::string_view character);
// A key name, or one typeable character.
bool pressable(std::string_view key);
std::vector<std::string> editingCommands(std::string_view key, int modifiers);
// The text cut into pieces of at most three UTF-16 units; joined they give the text back.
std::vector<std::string> textPieces(std::string_view text);
// At most 20,000 characters and 100,000 UTF-8 bytes, and no control character but the line feed.
bool validText(std::string_view text);
// Typed key by key: at most 100 pieces.
bool typesKeys(std::string_view text);
double durationBudget(std::string_view text);
double keyHold(double variation);
double keyGap(double variation);
double clickHold(double variation);

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
struct Move {
    Point point;
    double delay = 0;  // seconds before the next step
    bool operator==(const Move&) const = default;
};
// A curve bent to one side by `variation` (0 to 1), eased in and out, one step per 16 ms.
std::vector<Move> movement(Point from, Point to, double variation, double duration);
// The same over the short time of a move nobody watches.
std::vector<Move> movement(Point from, Point to, double variation);

}  // namespace MCPInputPlan
}  // namespace morvane
