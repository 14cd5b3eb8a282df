/*
 * Collects undo steps into groups and replays them backwards. Groups under construction sit on a
 * stack of their own; the outermost one goes to a history when it closes. While a group is
 * replayed, the steps it registers are gathered into one reverse group on the opposite history.
 */
#include "MorvaneKit/Artifacts/ArtifactUndoManager.h"

namespace morvane {

void ArtifactUndoManager::beginUndoGrouping() { open_.push_back({}); }

void ArtifactUndoManager::endUndoGrouping() {
    // An end without a begin is ignored and emits nothing.
    if (open_.empty()) return;
    Group group = std::move(open_.back());
    open_.pop_back();
    if (!open_.empty()) {
        // A nested group joins the one around it.
        auto& outer = open_.back();
        for (auto& step : group.steps) outer.steps.push_back(std::move(step));
        // A named inner group overrides the outer name; an unnamed one leaves it.
        if (!group.name.empty()) outer.name = group.name;
        return;
    }
    if (!group.steps.empty()) push(std::move(group));
    didCloseUndoGroup.emit();
}

void ArtifactUndoManager::registerUndo(std::function<void()> step) {
    if (!open_.empty()) {
        open_.back().steps.push_back(std::move(step));
        return;
    }
    Group group;
    group.steps.push_back(std::move(step));
    push(std::move(group));
    // Replayed steps don't announce a closed group; undo and redo emit their own signal at the
    // end.
    if (mode_ == Mode::normal) didCloseUndoGroup.emit();
}

void ArtifactUndoManager::push(Group group) {
    if (mode_ == Mode::normal) redoStack_.clear();
    auto& stack = target();
    // While replaying, every step of the group being replayed lands in one reverse group.
    if (mode_ != Mode::normal && replayOpen_) {
        for (auto& step : group.steps) stack.back().steps.push_back(std::move(step));
        return;
    }
    stack.push_back(std::move(group));
    if (mode_ != Mode::normal) replayOpen_ = true;
    while (levelsOfUndo > 0 && stack.size() > levelsOfUndo) stack.pop_front();
}

void ArtifactUndoManager::setActionName(std::string name) {
    if (!open_.empty()) {
        open_.back().name = std::move(name);
        return;
    }
    // Outside a group the name lands on the newest entry, so call this after registerUndo.
    auto& stack = target();
    if (!stack.empty()) stack.back().name = std::move(name);
}

void ArtifactUndoManager::replay(std::deque<Group>& from, Mode mode) {
    if (from.empty() || mode_ != Mode::normal) return;
    // Taken off the history before its steps run, since those steps push to the histories
    // themselves.
    Group group = std::move(from.back());
    from.pop_back();
    mode_ = mode;
    replayOpen_ = false;
    // Steps registered as A, B run as B, A. Their reverses are stored in that order, so the next
    // replay runs A's reverse first.
    for (auto it = group.steps.rbegin(); it != group.steps.rend(); ++it) (*it)();
    // A reverse group left unnamed takes the name of the one it reverses.
    if (replayOpen_) {
        auto& reverse = target().back();
        if (reverse.name.empty()) reverse.name = group.name;
    }
    replayOpen_ = false;
    mode_ = Mode::normal;
}

void ArtifactUndoManager::undo() {
    if (!canUndo() || mode_ != Mode::normal) return;
    replay(undoStack_, Mode::undoing);
    didUndo.emit();
}

void ArtifactUndoManager::redo() {
    if (!canRedo() || mode_ != Mode::normal) return;
    replay(redoStack_, Mode::redoing);
    didRedo.emit();
}

void ArtifactUndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    open_.clear();
}

}  // namespace morvane
