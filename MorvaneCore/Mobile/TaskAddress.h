#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The address of a task page: morvane://task/<chat id>.
struct TaskAddress {
    UUID chat;

    // None for every text that is not exactly a task address (web pages, file tabs, empty text).
    static std::optional<TaskAddress> fromURL(std::string_view text);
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
