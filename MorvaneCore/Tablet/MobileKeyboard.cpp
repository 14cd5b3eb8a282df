#include "MorvaneCore/Tablet/MobileKeyboard.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

void MobileKeyboard::apply(Event event, const Rect& endFrame) {
    frame_ = endFrame;
    switch (event) {
    case Event::willShow: shown_ = true; break;
    case Event::willHide:
    case Event::didHide: shown_ = false; break;
    case Event::willChangeFrame: break;
    }
}

double MobileKeyboard::height(const Rect& view) const {
    if (!shown_) return 0;
    const Rect covered = frame_.intersection(view);
    if (covered.isEmpty()) return 0;
    return view.maxY() - covered.minY();
}

double MobileKeyboard::pageBottomInset(double barCovers, double pageBottom, std::optional<double> keyboardTop) {
    if (!keyboardTop) return barCovers;
    return std::max(barCovers, pageBottom - *keyboardTop);
}

namespace MobileKeyCommands {

Key key(Command command) {
    switch (command) {
    case Command::newTab: return Key::of("t");
    case Command::openLocation: return Key::of("l");
    case Command::closeSearch: break;
    }
    return Key::escape();
}

bool withCommand(Command command) { return command != Command::closeSearch; }

std::string_view title(Command command) {
    switch (command) {
    case Command::newTab: return "New Tab";
    case Command::openLocation: return "Open Location";
    case Command::closeSearch: break;
    }
    return "Close Search";
}

std::optional<Effect> effect(Command command, bool searching, bool hasPage, bool covered) {
    if (covered) return std::nullopt;
    switch (command) {
    case Command::newTab:
        if (searching) return std::nullopt;
        return Effect::search;
    case Command::openLocation:
        if (searching) return std::nullopt;
        return hasPage ? Effect::editAddress : Effect::search;
    case Command::closeSearch:
        if (searching) return Effect::closeSearch;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace MobileKeyCommands

namespace MobileHoldToTalk {

Outcome released(double after, std::string_view heard) {
    if (after < holdThreshold) return {Outcome::Kind::type, {}};
    std::string words = Text::trimmingWhitespaceAndNewlines(heard);
    if (words.empty()) return {Outcome::Kind::nothing, {}};
    return {Outcome::Kind::heard, std::move(words)};
}

}  // namespace MobileHoldToTalk

}  // namespace morvane
