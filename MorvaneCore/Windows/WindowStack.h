#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The on-screen window stack, frontmost first, and the rules that decide how far one of the
// browser's windows is brought forward.
struct StackedWindow {
    std::int64_t number = 0;
    std::int32_t pid = 0;
    std::int64_t layer = 0;
    Rect bounds;

    // Entries missing a number, owner, layer or whole bounds are skipped; nothing else is read.
    static std::vector<StackedWindow> stack(const std::vector<Json>& entries);
    bool operator==(const StackedWindow&) const = default;
};

namespace LittleWindowRaise {
// Windows of other programs in layer 0 in front of `number` that overlap it.
int othersOver(std::int64_t number, const std::vector<StackedWindow>& stack, std::int32_t pid);
int othersOver(std::int64_t number, const std::vector<Json>& entries, std::int32_t pid);
// The covering window nearest in front of `number`.
std::optional<std::int64_t> anchor(std::int64_t number, const std::vector<StackedWindow>& stack, std::int32_t pid);
bool goesBack(std::int64_t little, std::int64_t behind, const std::vector<StackedWindow>& stack, bool isKey, bool clickedIfKey);
}  // namespace LittleWindowRaise

// The stack just before the browser came forward, for a link that arrives at once.
struct BeforeComingForward {
    Date at;
    std::vector<StackedWindow> stack;
    UUID window;

    std::optional<BeforeComingForward> forLink(Date now, bool qorActive) const;
    bool operator==(const BeforeComingForward&) const = default;
};

namespace TabActivationRaise {
enum class Outcome { none, window, windowAndApp };
Outcome outcome(bool byPage, bool appActive, bool windowIsKey, bool anotherBrowserWindowIsKey);
}

namespace InternalURLRaise {
// Hosts compared exactly. Who may open these addresses is checked where they are handled.
bool raises(const std::optional<std::string>& host, bool little, bool background, bool littleWindowIsKey);
}

}  // namespace morvane
