#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"

namespace morvane {

// The texts around a chat in the agent panel: when its session started, and the dialog that
// asks before a chat is deleted.
namespace AgentSessionInfo {
inline constexpr std::string_view keepsNote = "Files stay in Morvane on this iPad until you remove them or delete the chat.";
// "Started today at 14:05", "Started yesterday at …", the weekday within six days, else day and
// month; " · " and the space's name when it has one.
std::string started(Date start, Date now, const std::optional<std::string>& space, const Calendar& calendar, std::string_view localeID);
}  // namespace AgentSessionInfo

// The version list of a made file on the panel's files page.
namespace FilesPageMenu {
struct Version {
    std::int64_t number = 0;
    std::string title;  // "Latest", "First version" or "Version N", then " · " and the note
    bool isCurrent = false;
    bool operator==(const Version&) const = default;
};
// The usable versions, newest first; none for a file of one version or none.
std::vector<Version> versions(const MadeFile& file);
}  // namespace FilesPageMenu

struct ChatDeleteDialog {
    enum class Choice { saveThenDelete, delete_, cancel };
    // The names of the files the chat made; empty for a chat that made none.
    std::vector<std::string> files;

    static ChatDeleteDialog withFiles(std::vector<std::string> names) { return {std::move(names)}; }
    static ChatDeleteDialog plain() { return {}; }
    bool hasFiles() const { return !files.empty(); }

    static std::string title(std::string_view chat);  // Delete “title”?
    std::string message() const;
    std::string message(const std::optional<std::string>& keeping) const;
    std::vector<Choice> choices() const;
    std::string label(Choice choice) const;
    static bool isDestructive(Choice choice) { return choice == Choice::delete_; }
    static std::string_view rawValue(Choice choice);
};

}  // namespace morvane
