#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

namespace morvane {

// An undo history of named groups of steps (GTK has none). Steps registered while undoing go
// to the redo history and those registered while redoing back to the undo history, so every
// undo is redoable; any other registration clears the redo history. Keeps at most
// `levelsOfUndo` groups, dropping the oldest. Main thread only.
class ArtifactUndoManager {
public:
    explicit ArtifactUndoManager(std::size_t levels = 200) : levelsOfUndo(levels) {}
    ArtifactUndoManager(const ArtifactUndoManager&) = delete;
    ArtifactUndoManager& operator=(const ArtifactUndoManager&) = delete;

    std::size_t levelsOfUndo;

    // Steps inside a begin/end pair form one group; pairs nest. A step registered outside any
    // pair is a group of its own.
    void beginUndoGrouping();
    void endUndoGrouping();
    void registerUndo(std::function<void()> step);
    // Names the group being built, else the newest group of the history being written.
    void setActionName(std::string name);

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    bool isUndoing() const { return mode_ == Mode::undoing; }
    bool isRedoing() const { return mode_ == Mode::redoing; }
    std::string undoActionName() const { return undoStack_.empty() ? "" : undoStack_.back().name; }
    std::string redoActionName() const { return redoStack_.empty() ? "" : redoStack_.back().name; }
    std::size_t undoCount() const { return undoStack_.size(); }
    void undo();
    void redo();
    void removeAllActions();

    sigc::signal<void()> didCloseUndoGroup;
    sigc::signal<void()> didUndo;
    sigc::signal<void()> didRedo;

private:
    struct Group {
        std::string name;
        std::vector<std::function<void()>> steps;
    };
    enum class Mode { normal, undoing, redoing };
    std::deque<Group>& target() { return mode_ == Mode::undoing ? redoStack_ : undoStack_; }
    void push(Group group);
    void replay(std::deque<Group>& from, Mode mode);

    std::deque<Group> undoStack_, redoStack_;
    std::vector<Group> open_;  // groups being built, innermost last
    Mode mode_ = Mode::normal;
    bool replayOpen_ = false;  // the reverse group of the step being replayed exists
};

}  // namespace morvane
