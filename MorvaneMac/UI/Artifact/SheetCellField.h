#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <gtkmm.h>

#include "MorvaneKit/Artifacts/SheetEditorModel.h"

namespace morvane {

// The one-line field that edits one cell in place. It reports the end of its edit exactly
// once: Return, Tab and Shift-Tab commit with a move, Escape cancels, and losing the focus
// commits in place a main-loop turn later.
class SheetCellField : public Gtk::Entry {
public:
    SheetCellField(std::int64_t id, const std::string& text, bool selectsAll, bool alignRight);
    ~SheetCellField() override;

    std::function<void(const std::string&)> onChange;
    std::function<void(std::int64_t, SheetEditorModel::Move)> onCommit;
    std::function<void(std::int64_t)> onCancel;
    std::int64_t id() const { return id_; }
    bool finished() const { return finished_; }
    // Sets the text only when it differs, so the caret stays where it is.
    void update(const std::string& text);

protected:
    void on_map() override;

private:
    void finish(std::function<void()> report);
    std::int64_t id_;
    bool selectsAll_;
    bool finished_ = false;
    sigc::connection idle_, focusIdle_;
};

}  // namespace morvane
