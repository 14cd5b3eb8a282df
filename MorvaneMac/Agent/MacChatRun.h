#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Agent/MobileAgentRetry.h"
#include "MorvaneCore/Agent/MobileAgentRuns.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Skills/SkillFile.h"
#include "MorvaneKit/Agent/ConfirmationRequest.h"
#include "MorvaneKit/Agent/MacConfirmAnswer.h"
#include "MorvaneKit/Agent/MacQuestion.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Skills/SkillTools.h"

namespace morvane {

class AgentLoop;
class LocalAgentProcess;
class MCPHTTPListener;
class MacToolExecutor;
class PrivateFile;

// What one running chat shows while its run lasts: the streaming answer, the status line, the
// cards that wait for the user, the retry in progress, and the handles that drive and stop the
// run. One object per run, never reused; main thread only.
class MacChatRun : public Observable {
public:
    MacChatRun(UUID chat, std::shared_ptr<MacToolExecutor> executor, Date startedAt = std::chrono::system_clock::now());

    const UUID chat;
    const Date startedAt;

    Observed<std::string> liveText{this};
    Observed<std::string> status{this, "Thinking"};
    Observed<std::optional<MobileAgentRetry>> retrying{this};

    // The cards. Every assignment calls `cardsChanged` after storing, changed or not; a
    // confirmation notifies observers every time, questions and drafts only when they differ.
    const std::optional<ConfirmationRequest>& confirmation() const { return confirmation_.get(); }
    void setConfirmation(std::optional<ConfirmationRequest> request);
    const std::optional<std::vector<MacQuestion>>& questions() const { return questions_.get(); }
    void setQuestions(std::optional<std::vector<MacQuestion>> questions);
    const std::optional<SkillFile>& skillDraft() const { return skillDraft_.get(); }
    void setSkillDraft(std::optional<SkillFile> draft);
    std::function<void()> cardsChanged;

    std::shared_ptr<MacToolExecutor> executor;
    std::shared_ptr<AgentLoop> loop;
    std::shared_ptr<LocalAgentProcess> process;
    // A local program's endpoint and the file that gives it the token, both gone with the run.
    std::shared_ptr<MCPHTTPListener> endpoint;
    std::shared_ptr<PrivateFile> tokenFile;
    std::optional<TaskHandle> task;
    std::string thinking;
    // Each resumes the tool call waiting on its card; taken out of its field to be resumed.
    std::optional<ResumeOnce<MacConfirmAnswer>> confirmationReply;
    std::optional<ResumeOnce<std::optional<std::string>>> questionReply;
    std::optional<ResumeOnce<SkillTools::DraftAnswer>> skillDraftReply;
    std::optional<LocalAgentCLI> cli;

    // What the run waits for from the user: a confirmation or a skill draft, else questions.
    std::optional<MobileAgentRuns::NeedsYou> needs() const;
    // The run's line in the sidebar, task rows, Library and history.
    std::string sidebarStatus() const;
    // Answers every waiting tool call as if the user had cancelled, said nothing or discarded
    // the draft, and clears the three cards.
    void dropCards();

private:
    void cardsDidChange() const;

    Observed<std::optional<ConfirmationRequest>> confirmation_{this};
    Observed<std::optional<std::vector<MacQuestion>>> questions_{this};
    Observed<std::optional<SkillFile>> skillDraft_{this};
};

}  // namespace morvane
