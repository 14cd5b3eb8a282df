#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

namespace morvane {

// Which files of the Made-by library show.
enum class MadeByFilter { all, docs, sheets, decks, pages, files };

namespace MadeByFilters {
inline constexpr MadeByFilter allCases[] = {MadeByFilter::all,   MadeByFilter::docs,  MadeByFilter::sheets,
                                            MadeByFilter::decks, MadeByFilter::pages, MadeByFilter::files};
}
std::string_view rawValue(MadeByFilter filter);
std::optional<MadeByFilter> madeByFilterFromRaw(std::string_view raw);  // case-sensitive
std::string_view title(MadeByFilter filter);
// `files` matches made files that are no artifact.
bool matches(MadeByFilter filter, std::optional<ArtifactKind> kind);

struct MadeByItem {
    UUID id;
    UUID chat;
    std::string name;
    std::string title;
    std::optional<ArtifactKind> artifact;
    AttachmentFormat format = AttachmentFormat::unknown;
    std::string line;
    Date updatedAt{};
    std::string relativePath;  // of the kept version
    bool operator==(const MadeByItem&) const = default;
};

struct MadeByGroup {
    UUID chat;
    std::string heading;
    std::vector<MadeByItem> items;
    UUID id() const { return chat; }
    bool operator==(const MadeByGroup&) const = default;
};

// The files the agent wrote across all chats, one group per chat, newest group first.
namespace MadeByLibrary {
inline constexpr std::string_view keptTitle = "Kept in Pinned";

struct Chat {
    UUID id;
    std::optional<std::string> title;  // none: the files kept in Pinned
    MobileMadeFiles files;
};

std::vector<MadeByGroup> groups(const std::vector<Chat>& chats, MadeByFilter filter, Date now, const Calendar& calendar);
std::size_t count(const std::vector<Chat>& chats, MadeByFilter filter);
// "TRIP IDEAS · 3 MAR 2024", "KEPT IN PINNED · TODAY".
std::string heading(const std::optional<std::string>& title, Date date, Date now, const Calendar& calendar);
// "Sheet · v3", "JSON · v1".
std::string line(const MadeFile& file);
}  // namespace MadeByLibrary

}  // namespace morvane
