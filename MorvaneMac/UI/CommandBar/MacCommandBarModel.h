#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/sigc++.h>

#include "MorvaneKit/Search/MacSuggestionService.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarHost.h"

namespace morvane {

// The state behind one showing of the command bar: the field's text, the web completions
// for it and the selected row. Rows are recomputed on every read; nothing is cached.
class MacCommandBarModel {
public:
    MacCommandBarModel(MacCommandBarHost& browser, MacCommandBar::Mode mode, std::unique_ptr<MacSuggestionService> suggestions,
                       bool suggestionsOn, MacCommandBarHost::Ask ask);
    ~MacCommandBarModel();
    MacCommandBarModel(const MacCommandBarModel&) = delete;
    MacCommandBarModel& operator=(const MacCommandBarModel&) = delete;

    MacCommandBar::Mode mode() const { return mode_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& completions() const { return completions_; }
    int selection() const { return selection_; }
    std::vector<MacCommandBar::Row> rows() const;
    std::optional<MacCommandBar::Row> selectedRow() const;
    bool hasSelectedTab() const;
    MacSuggestionService& suggestions() { return *suggestions_; }

    void setText(const std::string& text);
    void move(int delta);
    void choose(const std::optional<MacCommandBar::Row>& row);
    void submit(bool command);
    void close();

    // Fires after the text, the completions or the selection changed.
    sigc::signal<void()>& changed() { return changed_; }

private:
    void fetchCompletions();
    void setCompletions(std::vector<std::string> list);
    void setSelection(int selection);

    MacCommandBarHost& browser_;
    MacCommandBar::Mode mode_;
    std::unique_ptr<MacSuggestionService> suggestions_;
    MacCommandBarHost::Ask ask_;
    bool suggestionsOn_;
    std::string text_;
    std::vector<std::string> completions_;
    int selection_ = 0;
    sigc::signal<void()> changed_;
    // Handlers of requests in flight hold this weakly, so a closed bar's model is never written.
    std::shared_ptr<MacCommandBarModel*> self_;
};

}  // namespace morvane
