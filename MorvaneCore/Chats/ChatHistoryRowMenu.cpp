/*
 * Gives the history row menu its fixed words and turns a typed name into a chat title. The raw
 * names are kept in one switch, and reading one back searches that same switch, so the two
 * directions cannot disagree. Renaming flattens line breaks, trims, cuts to length and only then
 * compares with the old title.
 */
#include "MorvaneCore/Chats/ChatHistoryRowMenu.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::ChatHistoryRowMenu {

std::string_view rawValue(Item item) {
    switch (item) {
        case Item::rename: return "rename";
        case Item::sessionInfo: return "sessionInfo";
        case Item::openInLibrary: return "openInLibrary";
    }
    return "";
}

std::optional<Item> itemFromRaw(std::string_view raw) {
    // An item left out of allCases would have a raw name but could not be read back from it.
    for (auto item : allCases)
        if (rawValue(item) == raw) return item;
    return std::nullopt;
}

std::string_view title(Item item) {
    switch (item) {
        case Item::rename: return "Rename";
        case Item::sessionInfo: return "Session info";
        case Item::openInLibrary: return "Open in Library";
    }
    return "";
}

std::string_view symbol(Item item) {
    switch (item) {
        case Item::rename: return "pencil";
        case Item::sessionInfo: return "info.circle";
        case Item::openInLibrary: return "books.vertical";
    }
    return "";
}

std::optional<std::string> renamed(std::string_view name, std::string_view old) {
    // Each break on its own, so a carriage return and line feed leave two spaces.
    std::string joined;
    joined.reserve(name.size());
    // Works on UTF-8 bytes: U+0085 takes two and U+2028 and U+2029 take three, so each is matched
    // whole and skipped whole. Other bytes are copied singly, which keeps longer characters
    // intact. Near the end substr just returns fewer bytes.
    for (std::size_t at = 0; at < name.size();) {
        const auto c = static_cast<unsigned char>(name[at]);
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            joined += ' ';
            at += 1;
        } else if (name.substr(at, 2) == "\u0085") {
            joined += ' ';
            at += 2;
        } else if (name.substr(at, 3) == "\u2028" || name.substr(at, 3) == "\u2029") {
            joined += ' ';
            at += 3;
        } else {
            joined += name[at++];
        }
    }
    std::string title = Text::trimmingWhitespace(joined);
    if (title.empty()) return std::nullopt;
    // The cut can expose a space at the new end, hence the second trim: 79 letters, a space and
    // more words end as 79 characters.
    if (Text::graphemeCount(title) > 80) title = Text::trimmingWhitespace(Text::graphemePrefix(title, 80));
    // Compared after the cut, and by canonical equivalence, so an accented letter typed as letter
    // plus combining mark is no change.
    if (Text::canonicallyEquivalent(title, old)) return std::nullopt;
    return title;
}

}  // namespace morvane::ChatHistoryRowMenu
