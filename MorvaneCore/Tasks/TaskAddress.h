#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The address of a task page: morvane://task/<chat id>, the one link between a tab and its task.
struct TaskAddress {
    static constexpr std::string_view host = "task";
    static constexpr std::string_view prefix = "morvane://task/";

    UUID chat;

    // None for every text that is not a task address. Scheme and host are compared as
    // written, so "MORVANE://task/…" and "morvane:task/…" are no task addresses.
    static std::optional<TaskAddress> fromURL(std::string_view text);
    static bool isTask(std::string_view text) { return fromURL(text).has_value(); }
    // The prefix and the chat id in upper case, 51 characters.
    std::string url() const;
    bool operator==(const TaskAddress&) const = default;
};

class URL;
// The path of an application address split at slashes, empty pieces dropped.
std::vector<std::string> appPathPieces(const URL& url);

// Pages of the application's own scheme (task pages, file tabs, settings) never get a web page.
namespace MobileTaskLife {
bool isOwnPage(std::string_view address);
}

}  // namespace morvane

template <>
struct std::hash<morvane::TaskAddress> {
    std::size_t operator()(const morvane::TaskAddress& a) const noexcept { return std::hash<morvane::UUID>{}(a.chat); }
};
