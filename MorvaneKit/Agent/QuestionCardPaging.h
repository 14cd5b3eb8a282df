#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Agent/MacAgentAnswers.h"
#include "MorvaneKit/Agent/MacQuestion.h"

namespace morvane {

// What the question card remembers while the user pages through the agent's questions: the
// current question, the options picked and the typed answers of every question. The typed
// answer of the current question lives in the composer's draft, passed in and out.
class QuestionCardPaging {
public:
    explicit QuestionCardPaging(std::vector<MacQuestion> questions) : questions_(std::move(questions)) {}

    // The card's identity: a different list of questions starts a fresh card.
    const std::vector<MacQuestion>& questions() const { return questions_; }
    std::int64_t index() const { return index_; }
    const MacQuestion& current() const { return questions_[std::size_t(index_)]; }
    bool isLast() const { return index_ + 1 >= std::int64_t(questions_.size()); }
    // "2/3"; empty for a single question.
    std::string counter() const;
    bool isPicked(std::int64_t option) const;
    std::int64_t pickedCount() const;
    bool nextEnabled(const std::string& draft) const;

    // A click on option `k` of the current question.
    void pick(std::int64_t k);
    // Moves to question `to`; `draft` leaves as the answer of the question left and comes back
    // as the stored answer of the question entered.
    void go(std::int64_t to, std::string& draft);
    // Next, or Submit on the last question: the answers to hand over, when the card is done.
    std::optional<std::vector<MacAgentAnswer>> next(std::string& draft);
    std::vector<MacAgentAnswer> answers() const;

private:
    std::vector<MacQuestion> questions_;
    std::int64_t index_ = 0;
    std::map<std::int64_t, std::set<std::int64_t>> picked_;
    std::map<std::int64_t, std::string> customs_;
};

}  // namespace morvane
