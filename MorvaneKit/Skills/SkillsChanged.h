#pragma once
#include <string_view>

#include <sigc++/signal.h>

namespace morvane {

// Told on the main thread whenever the skills on disk or their switches change: a saved draft,
// an import, a deletion. The settings page reloads its library and the composer its mentions.
inline constexpr std::string_view skillsChangedName = "morvane.skillsChanged";
inline sigc::signal<void()>& skillsChanged() {
    static sigc::signal<void()> signal;
    return signal;
}

}  // namespace morvane
