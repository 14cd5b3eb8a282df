#include "MorvaneKit/PageAI/AskOnPageFitting.h"

namespace morvane::AskOnPageFitting {

Task<Result> fit(AskOnPagePrompt::Page page, std::string question, AskOnPage::History history, std::string language,
                 std::string currentDate, int inputLimit, Counter countTokens, bool estimatedTokenCount,
                 std::optional<AskOnPage::Form> form) {
    auto run = AskOnPagePrompt::Fit::start(page, question, history, language, currentDate, inputLimit,
                                           estimatedTokenCount || !countTokens, form);
    if (!run) co_return std::optional<AskOnPagePrompt::Fitted>{};
    while (run->measured()) {
        long long count = 0;
        if (countTokens) {
            Task<Count> counting = countTokens(run->instructions(), *run->measured());
            Count counted = co_await std::move(counting);
            if (!counted) co_return std::unexpected(counted.error());
            count = *counted;
        } else {
            count = static_cast<long long>(run->instructions().size() + run->measured()->size());
        }
        run->take(count);
    }
    co_return run->result();
}

}  // namespace morvane::AskOnPageFitting
