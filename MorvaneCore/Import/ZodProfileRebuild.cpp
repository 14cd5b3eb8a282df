/*
 * Groups the other browser's spaces by lowercased title, counts the imported ones the same way,
 * and emits a move where a title leads to exactly one folder.
 */
#include "MorvaneCore/Import/ZodProfileRebuild.h"

#include <map>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::vector<ZodProfileRebuild::Move> ZodProfileRebuild::moves(const std::vector<QorSpace>& qor, const std::vector<ZodSpace>& zod) {
    std::map<std::string, std::vector<const ZodSpace*>> zodByTitle;
    for (const auto& space : zod) zodByTitle[Text::lowercased(space.title)].push_back(&space);
    std::map<std::string, int> qorCount;
    for (const auto& space : qor) ++qorCount[Text::lowercased(space.title)];
    std::vector<Move> out;
    for (const auto& space : qor) {
        const std::string title = Text::lowercased(space.title);
        // Imported spaces "Work" and "work" share a count of 2, so neither moves.
        if (!space.movable || qorCount[title] != 1) continue;
        auto group = zodByTitle.find(title);
        if (group == zodByTitle.end()) continue;
        const auto& folder = group->second.front()->folder;
        if (!folder) continue;
        bool same = true;
        // A later space without a folder also differs from the first, which blocks the move.
        for (const ZodSpace* other : group->second) same = same && other->folder == folder;
        if (same) out.push_back(Move{space.id, space.title, *folder, group->second.front()->name});
    }
    return out;
}

}  // namespace morvane
