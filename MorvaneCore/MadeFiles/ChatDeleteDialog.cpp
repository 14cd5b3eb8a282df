#include "MorvaneCore/MadeFiles/ChatDeleteDialog.h"

namespace morvane {

std::string ChatDeleteDialog::title(std::string_view chat) { return "Delete \u201C" + std::string(chat) + "\u201D?"; }

std::string ChatDeleteDialog::message() const {
    if (files.empty()) return "The chat goes from Morvane on this iPad.";
    std::string out;
    if (files.size() == 1)
        out = files[0] + " goes";
    else {
        for (std::size_t i = 0; i + 1 < files.size(); ++i) out += (i ? ", " : "") + files[i];
        out += " and " + files.back() + " go";
    }
    return out + " with it. Copies you saved to Files stay.";
}

std::string ChatDeleteDialog::message(const std::optional<std::string>& keeping) const {
    return keeping ? message() + " " + *keeping : message();
}

std::vector<ChatDeleteDialog::Choice> ChatDeleteDialog::choices() const {
    if (files.empty()) return {Choice::delete_, Choice::cancel};
    return {Choice::saveThenDelete, Choice::delete_, Choice::cancel};
}

std::string ChatDeleteDialog::label(Choice choice) const {
    switch (choice) {
        case Choice::saveThenDelete: return "Save files, then delete";
        case Choice::delete_: return files.empty() ? "Delete chat" : "Delete chat and files";
        case Choice::cancel: return "Cancel";
    }
    return {};
}

std::string_view ChatDeleteDialog::rawValue(Choice choice) {
    switch (choice) {
        case Choice::saveThenDelete: return "saveThenDelete";
        case Choice::delete_: return "delete";
        case Choice::cancel: return "cancel";
    }
    return {};
}

}  // namespace morvane
