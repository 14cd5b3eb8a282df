/*
 * Drives one showing of the command bar. New text resets the selection, notifies listeners and
 * asks for web completions, whose answer may notify them again. The selection is an index into
 * rows that are rebuilt on each read, so it is checked against the list when used. Choosing a row
 * cancels the pending request and hands an action to the host, which may destroy this model, so no
 * member is touched after that call.
 */
#include "MorvaneMac/UI/CommandBar/MacCommandBarModel.h"

#include <algorithm>

#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Search/TypedURL.h"
#include "MorvaneCore/Tabs/MacTab.h"

namespace morvane {

MacCommandBarModel::MacCommandBarModel(MacCommandBarHost& browser, MacCommandBar::Mode mode,
                                       std::unique_ptr<MacSuggestionService> suggestions, bool suggestionsOn,
                                       MacCommandBarHost::Ask ask)
    : browser_(browser),
      mode_(mode),
      suggestions_(std::move(suggestions)),
      ask_(std::move(ask)),
      suggestionsOn_(suggestionsOn),
      self_(std::make_shared<MacCommandBarModel*>(this)) {
    // A null service is replaced here, so later code can dereference suggestions_ unchecked.
    if (!suggestions_) suggestions_ = std::make_unique<MacSuggestionService>();
    // Editing the current tab asks for no completions until the text changes; a preset text in the
    // other mode asks at once.
    if (mode_ == MacCommandBar::Mode::editCurrent) {
        text_ = MacCommandBar::initialText(mode_, browser_.selectedTab());
    } else {
        text_ = browser_.defaultsString("MorvaneCommandBar").value_or("");
        fetchCompletions();
    }
}

MacCommandBarModel::~MacCommandBarModel() {
    *self_ = nullptr;
    // The shared pointer is already null here, so a handler that still runs finds no model.
    suggestions_->cancel();
}

std::vector<MacCommandBar::Row> MacCommandBarModel::rows() const {
    // The tab already shown is no tab to switch to.
    auto tabs = browser_.allTabs();
    if (auto shown = browser_.selectedTab()) std::erase_if(tabs, [&](const auto& tab) { return tab.id == shown->id; });
    return MacCommandBar::rows(text_, tabs, completions_, browser_.search(), true);
}

std::optional<MacCommandBar::Row> MacCommandBarModel::selectedRow() const {
    const auto list = rows();
    // The list can shrink after the selection was set: index 4 in a list of 3 rows gives no row.
    if (selection_ < 0 || selection_ >= static_cast<int>(list.size())) return std::nullopt;
    return list[selection_];
}

bool MacCommandBarModel::hasSelectedTab() const { return browser_.selectedTab().has_value(); }

void MacCommandBarModel::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    // Reset without its own signal, so listeners see the new text and the first row together.
    if (selection_ != 0) selection_ = 0;
    changed_.emit();
    // The old completions stay in the rows until an answer replaces them, or are cleared at once
    // for empty text or a URL.
    fetchCompletions();
}

void MacCommandBarModel::fetchCompletions() {
    const auto query = SearchText::trimSpacesAndTabs(text_);
    if (!suggestionsOn_ || query.empty() || TypedURL::looksLikeURL(query, false)) {
        suggestions_->cancel();
        setCompletions({});
        return;
    }
    std::weak_ptr<MacCommandBarModel*> weak = self_;
    suggestions_->completions(query, browser_.search(), [weak, query](std::vector<std::string> list) {
        auto self = weak.lock();
        if (!self || !*self) return;
        // Both sides are trimmed, so typing "cat " after "cat" still accepts the answer for "cat".
        auto& model = **self;
        // An answer for text that is no longer in the field is stale.
        if (SearchText::trimSpacesAndTabs(model.text_) != query) return;
        model.setCompletions(std::move(list));
    });
}

void MacCommandBarModel::setCompletions(std::vector<std::string> list) {
    if (list == completions_) return;
    completions_ = std::move(list);
    changed_.emit();
}

void MacCommandBarModel::setSelection(int selection) {
    if (selection == selection_) return;
    selection_ = selection;
    changed_.emit();
}

void MacCommandBarModel::move(int delta) {
    const int last = std::max(0, static_cast<int>(rows().size()) - 1);
    // Stops at the ends without wrapping: with 5 rows, moving 1 down from index 4 stays at 4. An
    // empty list gives 0.
    setSelection(std::clamp(selection_ + delta, 0, last));
}

void MacCommandBarModel::choose(const std::optional<MacCommandBar::Row>& row) {
    suggestions_->cancel();
    const auto action = MacCommandBar::action(row, text_, mode_, hasSelectedTab(), browser_.search());
    // Performing hides the bar, which may end this model: copy what is needed first.
    auto ask = ask_;
    auto& browser = browser_;
    browser.perform(action, ask);
}

void MacCommandBarModel::submit(bool command) {
    if (command) {
        // Without a command action for this text, control falls through to the selected row.
        if (auto action = MacCommandBar::commandReturn(text_, true)) {
            suggestions_->cancel();
            auto ask = ask_;
            auto& browser = browser_;
            browser.perform(*action, ask);
            return;
        }
    }
    choose(selectedRow());
}

void MacCommandBarModel::close() {
    suggestions_->cancel();
    if (browser_.commandBar()) browser_.setCommandBar(std::nullopt);
}

}  // namespace morvane
