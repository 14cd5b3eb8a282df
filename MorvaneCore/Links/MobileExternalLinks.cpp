#include "MorvaneCore/Links/MobileExternalLinks.h"

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace MobileLinkClick {

Place link(int modifiers) {
    const bool command = modifiers & Modifiers::command, shift = modifiers & Modifiers::shift;
    if (command) return shift ? Place::selectedTab : Place::backgroundTab;
    return shift ? Place::littleWindow : Place::here;
}

Place chevron(int modifiers) {
    auto place = link(modifiers);
    return place == Place::littleWindow ? Place::here : place;
}

bool answers(std::string_view address, bool linkActivated, bool mainFrameOrNewWindow) {
    if (!linkActivated || !mainFrameOrNewWindow) return false;
    auto url = URL::parse(address);
    if (!url) return false;
    auto scheme = MobileExternalLinks::scheme(address);
    return scheme && (*scheme == "http" || *scheme == "https");
}

}  // namespace MobileLinkClick

namespace MobileExternalLinks {

const std::set<std::string>& webSchemes() {
    static const std::set<std::string> schemes{"http", "https", "about", "data", "blob", "file", "javascript"};
    return schemes;
}

const std::set<std::string>& ownSchemes() {
    static const std::set<std::string> schemes{"morvane", "morvane-edit", "morvane-browse"};
    return schemes;
}

const std::set<std::string>& systemAsks() {
    static const std::set<std::string> schemes{"tel", "telprompt", "facetime", "facetime-audio"};
    return schemes;
}

std::optional<std::string> scheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(address[0])) return std::nullopt;
    std::string out;
    for (char c : address.substr(0, colon)) {
        if (!(letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return std::nullopt;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

bool goesOut(std::string_view address) {
    auto s = scheme(address);
    return s && !webSchemes().contains(*s);
}

Answer answer(std::string_view address, bool isMainFrame, bool isUserGesture, const AppName& appName) {
    auto s = scheme(address);
    if (!s || webSchemes().contains(*s)) return {Answer::Load{}};
    if (ownSchemes().contains(*s)) return {Answer::Stay{}};
    if (isUserGesture) return {Answer::Open{}};
    if (!isMainFrame) return {Answer::Stay{}};
    if (systemAsks().contains(*s)) return {Answer::Open{}};
    return {Answer::Ask{appName ? appName(*s) : std::nullopt}};
}

std::string question(const std::optional<std::string>& app) {
    if (!app) return "Open this page in another app?";
    return "Open this page in \u201C" + *app + "\u201D?";
}

}  // namespace MobileExternalLinks

}  // namespace morvane
