/*
 * Keeps picks and typed answers per question index while the user pages, and gathers them into one
 * list at the end. The draft passed in holds the current question's text, which reaches customs_
 * only through go() or next(), so answers() alone does not include unsaved typing.
 */
#include "MorvaneKit/Agent/QuestionCardPaging.h"

#include "MorvaneCore/Agent/MobileAgentQuestionCard.h"

namespace morvane {

std::string QuestionCardPaging::counter() const {
    if (questions_.size() < 2) return {};
    return std::to_string(index_ + 1) + "/" + std::to_string(questions_.size());
}

bool QuestionCardPaging::isPicked(std::int64_t option) const {
    auto it = picked_.find(index_);
    return it != picked_.end() && it->second.contains(option);
}

std::int64_t QuestionCardPaging::pickedCount() const {
    // Looked up with find, so asking adds no entry for a question not yet touched.
    auto it = picked_.find(index_);
    return it == picked_.end() ? 0 : std::int64_t(it->second.size());
}

bool QuestionCardPaging::nextEnabled(const std::string& draft) const {
    return MobileAgentQuestionCard::nextEnabled(pickedCount(), draft);
}

void QuestionCardPaging::pick(std::int64_t k) {
    auto& set = picked_[index_];
    // A single-choice question replaces its pick, and clicking the same option again keeps it.
    // With multiple, a click toggles: {0, 2} and a click on 2 leaves {0}.
    if (!current().multiple) set = {k};
    else if (!set.erase(k)) set.insert(k);
}

void QuestionCardPaging::go(std::int64_t to, std::string& draft) {
    // An index out of range changes neither the draft nor the page.
    if (to < 0 || to >= std::int64_t(questions_.size())) return;
    // customs_ is moved out here and must be assigned back from the result.
    auto [customs, typed] = MobileAgentQuestionCard::move(index_, to, draft, std::move(customs_));
    customs_ = std::move(customs);
    draft = std::move(typed);
    index_ = to;
}

std::optional<std::vector<MacAgentAnswer>> QuestionCardPaging::next(std::string& draft) {
    if (!nextEnabled(draft)) return std::nullopt;
    if (!isLast()) {
        go(index_ + 1, draft);
        return std::nullopt;
    }
    // Moving from the question to itself only stores the last draft; the returned text is not
    // needed.
    customs_ = MobileAgentQuestionCard::move(index_, index_, draft, std::move(customs_)).first;
    return answers();
}

std::vector<MacAgentAnswer> QuestionCardPaging::answers() const {
    std::vector<MacAgentAnswer> out;
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        const auto& q = questions_[i];
        MacAgentAnswer answer{q.question, {}, std::nullopt};
        // Picks that match no option are skipped; a question without any still gets its entry, so
        // answers line up with questions.
        if (auto it = picked_.find(std::int64_t(i)); it != picked_.end())
            for (std::int64_t k : it->second)  // a set: option order
                if (k >= 0 && k < std::int64_t(q.options.size())) answer.picked.push_back(q.options[std::size_t(k)]);
        if (auto it = customs_.find(std::int64_t(i)); it != customs_.end()) answer.custom = it->second;
        out.push_back(std::move(answer));
    }
    return out;
}

}  // namespace morvane
