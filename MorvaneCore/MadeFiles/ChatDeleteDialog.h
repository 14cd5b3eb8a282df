#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The question asked before a chat is deleted: the made files that would go with it, or none.
struct ChatDeleteDialog {
    enum class Choice { saveThenDelete, delete_, cancel };
    // The names of the files the chat made; empty for a chat that made none.
    std::vector<std::string> files;

    static ChatDeleteDialog withFiles(std::vector<std::string> names) { return {std::move(names)}; }
    static ChatDeleteDialog plain() { return {}; }
    bool hasFiles() const { return !files.empty(); }
    bool operator==(const ChatDeleteDialog&) const = default;

    static std::string title(std::string_view chat);  // Delete “title”?
    std::string message() const;
    std::string message(const std::optional<std::string>& keeping) const;
    std::vector<Choice> choices() const;
    std::string label(Choice choice) const;
    static bool isDestructive(Choice choice) { return choice == Choice::delete_; }
    static std::string_view rawValue(Choice choice);
};

}  // namespace morvane
