#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Easel/Easel.h"

namespace morvane {

// Undo and redo for one board being edited, as whole copies of the board.
struct EaselHistory {
    struct Entry {
        Easel easel;
        std::string name;  // the change's name, shown in the undo and redo commands
        bool operator==(const Entry&) const = default;
    };
    static constexpr std::size_t limit = 100;  // bounds the memory whole copies take

    std::vector<Entry> undos, redos;  // the most recent last

    // The board as it was before a change; the same board and name twice in a row count once.
    void record(const Easel& before, const std::string& name);
    std::optional<Easel> undo(const Easel& current);
    std::optional<Easel> redo(const Easel& current);
    bool canUndo() const { return !undos.empty(); }
    bool canRedo() const { return !redos.empty(); }
    std::optional<std::string> undoName() const { return undos.empty() ? std::nullopt : std::optional(undos.back().name); }
    std::optional<std::string> redoName() const { return redos.empty() ? std::nullopt : std::optional(redos.back().name); }
};

}  // namespace morvane
