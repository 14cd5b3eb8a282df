#include "MorvaneMac/Agent/MacChatRun.h"

#include <utility>

namespace morvane {

MacChatRun::MacChatRun(UUID chat, std::shared_ptr<MacToolExecutor> executor, Date startedAt)
    : chat(chat), startedAt(startedAt), executor(std::move(executor)) {}

void MacChatRun::cardsDidChange() const {
    if (cardsChanged) cardsChanged();
}

void MacChatRun::setConfirmation(std::optional<ConfirmationRequest> request) {
    confirmation_.set(std::move(request));  // requests have no equality: always notifies
    cardsDidChange();
}

void MacChatRun::setQuestions(std::optional<std::vector<MacQuestion>> questions) {
    questions_.set(std::move(questions));
    cardsDidChange();
}

void MacChatRun::setSkillDraft(std::optional<SkillFile> draft) {
    skillDraft_.set(std::move(draft));
    cardsDidChange();
}

std::optional<MobileAgentRuns::NeedsYou> MacChatRun::needs() const {
    if (confirmation_.get() || skillDraft_.get()) return MobileAgentRuns::NeedsYou::confirmation();
    if (questions_.get()) return MobileAgentRuns::NeedsYou::answer();
    return std::nullopt;
}

std::string MacChatRun::sidebarStatus() const {
    auto waiting = needs();
    if (!waiting) return status.get();
    switch (waiting->kind) {
    case MobileAgentRuns::NeedsYou::Kind::confirmation:
    case MobileAgentRuns::NeedsYou::Kind::download: return "Waiting for your OK";
    case MobileAgentRuns::NeedsYou::Kind::answer:
    case MobileAgentRuns::NeedsYou::Kind::unsafePage: return "Waiting for your answer";
    }
    return status.get();
}

void MacChatRun::dropCards() {
    if (auto reply = std::exchange(confirmationReply, std::nullopt)) reply->resume(MacConfirmAnswer::cancel());
    setConfirmation(std::nullopt);
    if (auto reply = std::exchange(questionReply, std::nullopt)) reply->resume(std::nullopt);
    setQuestions(std::nullopt);
    if (auto reply = std::exchange(skillDraftReply, std::nullopt)) reply->resume(SkillTools::DraftAnswer::discarded());
    setSkillDraft(std::nullopt);
}

}  // namespace morvane
