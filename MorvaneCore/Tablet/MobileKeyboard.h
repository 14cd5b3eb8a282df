#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// Follows the on-screen keyboard from the platform's notifications, in screen coordinates.
class MobileKeyboard {
public:
    enum class Event { willShow, willChangeFrame, willHide, didHide };

    void apply(Event event, const Rect& endFrame);
    // How much of `view` the keyboard covers, measured up from the view's bottom.
    double height(const Rect& view) const;
    // What the page must keep clear at its bottom: the bar, or the keyboard where it covers more.
    static double pageBottomInset(double barCovers, double pageBottom, std::optional<double> keyboardTop);

    bool operator==(const MobileKeyboard&) const = default;

private:
    Rect frame_;
    bool shown_ = false;
};

// The hardware-keyboard commands of the browser and what each does in the current situation.
namespace MobileKeyCommands {
enum class Command { newTab, openLocation, closeSearch };
}
template <> struct RawNames<MobileKeyCommands::Command> {
    static constexpr std::array<std::string_view, 3> names{"newTab", "openLocation", "closeSearch"};
};

namespace MobileKeyCommands {

// A key: a one-character text, or Escape.
struct Key {
    std::optional<std::string> character;  // none for Escape
    static Key escape() { return {}; }
    static Key of(std::string text) { return {std::move(text)}; }
    bool operator==(const Key&) const = default;
};

enum class Effect { search, editAddress, closeSearch };

Key key(Command);
// Whether the key is pressed together with the Command modifier.
bool withCommand(Command);
std::string_view title(Command);
// What the command does now; none while something covers the browser or where it does not apply.
std::optional<Effect> effect(Command, bool searching, bool hasPage, bool covered);

}  // namespace MobileKeyCommands

// A press on the agent composer's microphone: a short tap opens typing, a hold dictates.
namespace MobileHoldToTalk {

inline constexpr double holdThreshold = 0.3;
inline constexpr std::string_view composerPlaceholder = "Hold to talk, or tap to type";

struct Outcome {
    enum class Kind { heard, type, nothing };
    Kind kind = Kind::nothing;
    std::string text;  // the words, only for `heard`
    bool operator==(const Outcome&) const = default;
};

Outcome released(double after, std::string_view heard);

}  // namespace MobileHoldToTalk

}  // namespace morvane
