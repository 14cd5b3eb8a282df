/*
 * Keeps a chat's list of attached files, reads and writes it as JSON, and works out where each
 * copy lies. A decoded or new index is changed by add, forget and settleAfterLaunch, and encoded
 * turns the result back into text. Within these functions an entry is identified by its id, never
 * by its name. Stored paths are not part of the JSON but are derived each time from the id and
 * diskName, so changing either rule would make existing copies unfindable.
 */
#include "MorvaneCore/Chats/MobileAttachedFiles.h"

#include <algorithm>
#include <map>
#include <set>

#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::string AttachedFileEntry::folder() const { return std::string(MobileAttachedFiles::folderName) + "/" + id.string(); }

// settleAfterLaunch and attachments both use this path, so the caller has to store the copy under
// exactly this name.
std::string AttachedFileEntry::relativePath() const { return folder() + "/" + MobileAttachedFiles::diskName(name); }

namespace {

// Both limits count graphemes as Text::graphemes splits them, not bytes.
constexpr std::size_t diskNameLimit = 120;
constexpr std::size_t extensionLimit = 16;

// U8_NEXT gives a negative value for ill-formed UTF-8, which becomes the replacement character
// here. The text must not be empty, because the macro reads its first byte before looking at the
// length.
char32_t firstScalar(std::string_view character) {
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), i, std::int32_t(character.size()), c);
    return c < 0 ? 0xFFFD : char32_t(c);
}

// Covers the four ASCII breaks from line feed to carriage return, the next-line control, and the
// Unicode line and paragraph separators.
bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Joins the half-open range from `from` up to but not including `to`, stopping at the end of the
// list if `to` lies beyond it.
std::string joined(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < characters.size(); ++i) text += characters[i];
    return text;
}

Json entryJson(const AttachedFileEntry& e) {
    Json j{{"id", e.id}, {"name", e.name}, {"size", e.size}, {"typeIdentifiers", e.typeIdentifiers}, {"sentAt", ISO8601::text(e.sentAt)}};
    // An entry without a turn leaves the key out and does not write null.
    if (e.turnID) j["turnID"] = *e.turnID;
    return j;
}

// Throws the same exception type as the other readers, so decode can report an unreadable date
// like any other bad member.
Date requiredDate(const Json& j, std::string_view key) {
    if (auto date = ISO8601::date(jsonRequire<std::string>(j, key))) return *date;
    throw JsonDecodingError("unreadable date for key \"" + std::string(key) + "\"");
}

AttachedFileEntry entryFrom(const Json& j) {
    if (!j.is_object()) throw JsonDecodingError("an attached file must be an object");
    AttachedFileEntry e;
    e.id = jsonRequire<UUID>(j, "id");
    e.name = jsonRequire<std::string>(j, "name");
    e.size = jsonRequire<std::int64_t>(j, "size");
    e.typeIdentifiers = jsonRequire<std::vector<std::string>>(j, "typeIdentifiers");
    e.sentAt = requiredDate(j, "sentAt");
    e.turnID = jsonRequireIfPresent<UUID>(j, "turnID");
    return e;
}

}  // namespace

// Failures come back as a message and not as an exception: JsonDecodingError from the member
// readers is caught here. The version is read but not compared with formatVersion, so another
// number is accepted and encoded writes it back unchanged.
std::expected<MobileAttachedFiles, std::string> MobileAttachedFiles::decode(std::string_view bytes) {
    auto j = parseJson(bytes);
    if (!j || !j->is_object()) return std::unexpected(std::string("The attached-file index is not a JSON object."));
    try {
        MobileAttachedFiles index;
        index.version = jsonRequireOr<std::int64_t>(*j, "version", formatVersion);
        index.sessionID = jsonRequire<UUID>(*j, "sessionID");
        // A missing or null list gives an empty index, but a value of any other type than an array
        // is an error.
        if (const Json* list = jsonMember(*j, "files"); list && !list->is_null()) {
            if (!list->is_array()) throw JsonDecodingError("unreadable value for key \"files\"");
            std::set<UUID> seen;
            for (const auto& element : *list) {
                auto entry = entryFrom(element);
                // The name is tested first, so a nameless entry does not claim its id and a later
                // named entry with that id is still kept. Both tests run after entryFrom, so even
                // an entry that would be dropped must be complete.
                if (entry.name.empty() || !seen.insert(entry.id).second) continue;
                index.files.push_back(std::move(entry));
            }
        }
        return index;
    } catch (const JsonDecodingError& error) {
        return std::unexpected(std::string("The attached-file index cannot be read: ") + error.what() + ".");
    }
}

std::string MobileAttachedFiles::encoded() const {
    Json list = Json::array();
    for (const auto& e : files) list.push_back(entryJson(e));
    return encodeJsonPretty(Json{{"files", std::move(list)}, {"sessionID", sessionID}, {"version", version}});
}

std::vector<AttachedFileEntry> MobileAttachedFiles::add(const std::vector<MobileAttachment>& attachments,
                                                        std::optional<UUID> turnID, Date now) {
    std::set<UUID> held;
    for (const auto& e : files) held.insert(e.id);
    std::vector<AttachedFileEntry> added;
    for (const auto& a : attachments) {
        // Inserting while looping also catches an id that occurs twice among the new attachments.
        // An entry already held keeps its old name, date and turn.
        if (!held.insert(a.id).second) continue;
        added.push_back({a.id, a.name, a.size, a.typeIdentifiers, now, turnID});
    }
    // Copied rather than moved, because the same entries are returned to the caller.
    files.insert(files.end(), added.begin(), added.end());
    return added;
}

void MobileAttachedFiles::forget(UUID id) {
    std::erase_if(files, [&](const AttachedFileEntry& e) { return e.id == id; });
}

// The callback receives paths relative to the chat's file folder, starting with "attached/", and
// must resolve them there. A true result means the index now differs from what was last encoded.
bool MobileAttachedFiles::settleAfterLaunch(const std::function<bool(const std::string& relativePath)>& exists) {
    const auto before = files.size();
    std::erase_if(files, [&](const AttachedFileEntry& e) { return !exists(e.relativePath()); });
    return files.size() != before;
}

// The folder is the one that contains "attached", since the entry's path already starts with it.
// The class of each attachment is worked out again from its name, as the index does not store it.
std::vector<MobileAttachment> MobileAttachedFiles::attachments(const std::filesystem::path& folder) const {
    std::vector<MobileAttachment> list;
    list.reserve(files.size());
    for (const auto& e : files)
        list.push_back({e.id, e.name, e.size, e.typeIdentifiers, classifyAttachment(e.name), std::nullopt, folder / e.relativePath()});
    return list;
}

// With kept A, B and held B', C the result is A, B', C.
std::vector<MobileAttachment> MobileAttachedFiles::merged(const std::vector<MobileAttachment>& kept,
                                                          const std::vector<MobileAttachment>& held) {
    std::map<UUID, const MobileAttachment*> byID;
    // The map points into `held`, which outlives it. try_emplace keeps the first attachment when
    // an id occurs twice.
    for (const auto& a : held) byID.try_emplace(a.id, &a);
    std::set<UUID> keptIDs;
    std::vector<MobileAttachment> list;
    for (const auto& a : kept) {
        keptIDs.insert(a.id);
        auto it = byID.find(a.id);
        list.push_back(it == byID.end() ? a : *it->second);
    }
    for (const auto& a : held)
        if (!keptIDs.contains(a.id)) list.push_back(a);
    return list;
}

// Works in a fixed order: replace separators, drop leading dots, trim whitespace, then shorten.
// "..a/b:c.txt" becomes "..a-b-c.txt" and then "a-b-c.txt".
std::string MobileAttachedFiles::diskName(std::string_view name) {
    std::string replaced;
    for (const auto& character : Text::graphemes(name)) {
        // Tested on the whole grapheme, so a carriage return and line feed pair becomes one dash
        // and not two.
        if (isLineBreak(firstScalar(character))) {
            replaced += '-';
            continue;
        }
        // Byte by byte, so a slash carrying a combining mark is replaced too; a NUL would cut
        // the name short on disk.
        for (char byte : character) replaced += (byte == '/' || byte == '\\' || byte == ':' || byte == '\0') ? '-' : byte;
    }
    // Split again because the replacements changed the text. Only a plain "." is skipped, so a dot
    // carrying a combining mark ends the run.
    auto characters = Text::graphemes(replaced);
    auto firstKept = std::ranges::find_if(characters, [](const std::string& c) { return c != "."; });
    std::string trimmed = Text::trimmingWhitespace(joined(characters, std::size_t(firstKept - characters.begin()), characters.size()));

    characters = Text::graphemes(trimmed);
    if (characters.size() > diskNameLimit) {
        auto dot = std::find(characters.rbegin(), characters.rend(), ".");
        // The reverse search finds the last dot, and its distance from the end is the number of
        // characters after it.
        std::size_t extensionLength = dot == characters.rend() ? 0 : std::size_t(dot - characters.rbegin());
        // A dot at the very end or an ending of more than 16 characters is not treated as an
        // extension, and the name is simply cut at 120.
        if (dot != characters.rend() && extensionLength > 0 && extensionLength <= extensionLimit) {
            std::size_t baseLength = characters.size() - extensionLength - 1;
            // For 200 characters ending in ".jpeg" the extension is 4 long, so 115 characters of
            // the base stay and 115 + 1 + 4 makes 120. With the present limits `keep` is at least
            // 103 and below baseLength, so the max and min take effect only if the limits change.
            std::size_t keep = std::max<std::size_t>(1, diskNameLimit - 1 - extensionLength);
            trimmed = joined(characters, 0, std::min(keep, baseLength)) + "." +
                      joined(characters, characters.size() - extensionLength, characters.size());
        } else {
            trimmed = joined(characters, 0, diskNameLimit);
        }
    }
    // A name such as " .." keeps its dots past the trimming; "." and ".." name folders, not files.
    if (trimmed.empty() || trimmed == "." || trimmed == "..") return "file";
    return trimmed;
}

}  // namespace morvane
