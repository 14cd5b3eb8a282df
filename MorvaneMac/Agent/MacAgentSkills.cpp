// The agent controller's skills: the set-up of each turn, read_skill and write_skill, and the
// draft card's answer.
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Skills/BuiltinSkills.h"
#include "MorvaneKit/Skills/SkillsChanged.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"

namespace morvane {

SkillToolNames MacAgent::skillToolNames() {
    SkillToolNames names;
    for (const auto& n : BrowserTools::macNames()) names.insert(n);
    for (const auto& n : BrowserTools::macLocalNames()) names.insert(n);
    return names;
}

SkillSetup MacAgent::skillSetup() const {
    return SkillSetup(browser_->dataFolder(), SkillPlatform::mac, skillToolNames(), browser_->padSettings().value().skills,
                      BuiltinSkills::all());
}

MacAgent::SkillTurn MacAgent::skillTurn(const std::string& message, UUID chat, const std::optional<std::string>& tabURL, bool fresh) {
    if (fresh) skillsLoaded_[chat].clear();
    const SkillSetup setup = skillSetup();
    const std::set<std::string> loaded = skillsLoaded_.contains(chat) ? skillsLoaded_[chat] : std::set<std::string>{};
    auto turn = setup.turn(message, tabURL, loaded);
    auto& into = skillsLoaded_[chat];
    into.insert(turn.added.begin(), turn.added.end());
    syncPageWorld(chat, setup);
    return {setup.promptLines(), std::move(turn.block)};
}

ToolOutput MacAgent::readSkill(const JSONValue& input, UUID chat) {
    const SkillSetup setup = skillSetup();
    ToolOutput output = SkillTools::read(input, setup.offered);
    if (output.isError) return output;
    JSONRef file = input["file"];
    if (file && file->isString()) return output;  // one file of a skill is not the skill
    JSONRef name = input["name"];
    if (name && name->stringValue()) {
        skillsLoaded_[chat].insert(Text::lowercased(Text::trimmingWhitespace(*name->stringValue())));
        syncPageWorld(chat, setup);
    }
    return output;
}

void MacAgent::syncPageWorld(UUID chat, const SkillSetup& setup) {
    auto it = skillsLoaded_.find(chat);
    executor(chat)->pageWorldAllowed = setup.pageWorldAllowed(it == skillsLoaded_.end() ? std::set<std::string>{} : it->second);
}

std::optional<std::string> MacAgent::skillTabURL(const MacChatRun& live) const {
    std::optional<UUID> tab = live.executor ? live.executor->homeTab : std::nullopt;
    if (!tab && live.chat == displayedID()) tab = browser_->tabs().selected();
    if (!tab) return std::nullopt;
    auto found = browser_->tabs().tab(*tab);
    if (!found) return std::nullopt;
    return found->url;
}

Task<ToolOutput> MacAgent::writeSkill(JSONValue input, UUID chat) {
    auto drafted = SkillTools::draft(input);
    if (!drafted) co_return SkillTools::invalid(drafted.error());
    auto live = liveRun(chat);
    if (!live) co_return SkillTools::result(SkillTools::DraftAnswer::discarded());
    MacChatRun* target = live.get();
    SkillFile draft = std::move(*drafted);
    auto answer = co_await withResumeOnce<SkillTools::DraftAnswer>([target, &draft](ResumeOnce<SkillTools::DraftAnswer> once) {
        // A newer draft of the same run ends the earlier call first.
        if (auto earlier = std::exchange(target->skillDraftReply, std::nullopt)) earlier->resume(SkillTools::DraftAnswer::discarded());
        target->skillDraftReply = once;
        target->setSkillDraft(draft);
    });
    co_return SkillTools::result(answer ? *answer : SkillTools::DraftAnswer::discarded());
}

void MacAgent::answerSkillDraft(bool save, std::optional<UUID> chat) {
    auto live = liveRun(chat.value_or(displayedID()));
    if (!live || !live->skillDraft()) return;
    const SkillFile draft = *live->skillDraft();
    const SkillTools::DraftAnswer answer = save ? saveSkillDraft(draft, SkillStore::inDataFolder(browser_->dataFolder()), browser_->padSettings())
                                                : SkillTools::DraftAnswer::discarded();
    live->setSkillDraft(std::nullopt);
    if (auto reply = std::exchange(live->skillDraftReply, std::nullopt)) reply->resume(answer);
}

SkillTools::DraftAnswer MacAgent::saveSkillDraft(const SkillFile& draft, const SkillStore& store, MacPadSettingsStore& padSettings) {
    for (const auto& builtin : BuiltinSkills::all())
        if (builtin.skill.name == draft.name)
            return SkillTools::DraftAnswer::failed("Morvane has a built-in skill called " + draft.name + "; draft it again with another name.");
    auto saved = store.save(draft);
    if (!saved) return SkillTools::DraftAnswer::failed(saved.error().message());
    padSettings.update([&](MobilePadSettings& value) {
        value.skills = SkillRegistry::setting(draft.name, true, draft.defaultOn, value.skills);
    });
    skillsChanged().emit();
    return SkillTools::DraftAnswer::saved(draft);
}

std::optional<SkillFile> MacAgent::skillDraft() const {
    auto live = run();
    return live ? live->skillDraft() : std::nullopt;
}

}  // namespace morvane
