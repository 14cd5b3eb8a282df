/*
 * Keeps two stacks of board copies; undo and redo each move one entry across, swapping its board
 * for the current one under the same name, so their combined count does not grow.
 */
#include "MorvaneCore/Easel/EaselHistory.h"

namespace morvane {

void EaselHistory::record(const Easel& before, const std::string& name) {
    if (!undos.empty() && undos.back().name == name && undos.back().easel == before) return;
    undos.push_back({before, name});
    if (undos.size() > limit) undos.erase(undos.begin(), undos.end() - static_cast<std::ptrdiff_t>(limit));
    // A new change starts from a different board, so the undone ones no longer apply.
    redos.clear();
}

std::optional<Easel> EaselHistory::undo(const Easel& current) {
    if (undos.empty()) return std::nullopt;
    Entry top = std::move(undos.back());
    undos.pop_back();
    redos.push_back({current, top.name});
    return std::move(top.easel);
}

std::optional<Easel> EaselHistory::redo(const Easel& current) {
    if (redos.empty()) return std::nullopt;
    Entry top = std::move(redos.back());
    redos.pop_back();
    undos.push_back({current, top.name});
    return std::move(top.easel);
}

}  // namespace morvane
