/*
 * Keeps the registry in step with the user's skills on disk and with the on/off switches held
 * outside this class. Changes to the skills go to the store first, and reload then rebuilds the
 * registry, the failure list and the tool titles from it. Switch changes go through setSwitches_,
 * with revision raised in set and install to signal them.
 */
#include "MorvaneKit/Skills/SkillLibrary.h"

#include "MorvaneKit/Skills/SkillTools.h"

namespace morvane {

SkillLibrary::SkillLibrary(const std::filesystem::path& dataFolder, SkillPlatform platform, SkillToolNames tools,
                           std::vector<SkillFolder> builtin, Switches switches, SetSwitches setSwitches)
    : store_(SkillStore::inDataFolder(dataFolder)),
      platform_(platform),
      tools_(std::move(tools)),
      builtin_(std::move(builtin)),
      switches_(std::move(switches)),
      setSwitches_(std::move(setSwitches)) {
    // The built-in skills go in first, then reload replaces the registry with one that also holds
    // the user's.
    registry.set(SkillRegistry(builtin_, {}));
    reload();
}

void SkillLibrary::reload() {
    auto loaded = store_.loadAll();
    registry.set(SkillRegistry(builtin_, loaded.skills));
    broken.modify([&](auto& list) { list = std::move(loaded.failures); });
    SkillTools::setTitles(registry.peek().items);
}

std::vector<SkillItem> SkillLibrary::usable(const std::vector<SkillItem>& items) const {
    std::vector<SkillItem> out;
    for (const auto& item : items)
        if (!SkillRegistry::unavailable(item.skill(), platform_, tools_)) out.push_back(item);
    return out;
}

std::vector<SkillItem> SkillLibrary::builtinListed() const { return usable(registry.get().builtin()); }
std::vector<SkillItem> SkillLibrary::yoursListed() const { return usable(registry.get().yours()); }

bool SkillLibrary::defaultOf(const std::string& name) const {
    const SkillItem* item = registry.get().item(name);
    // A name the registry does not know counts as on by default.
    return item ? item->skill().defaultOn : true;
}

// The switches sit behind a plain function, so reading revision ties the answer to a value that
// changes when they do.
bool SkillLibrary::isOn(const std::string& name) const {
    (void)revision.get();
    return SkillRegistry::isOn(name, defaultOf(name), switches_());
}

void SkillLibrary::set(const std::string& name, bool on) {
    setSwitches_(SkillRegistry::setting(name, on, defaultOf(name), switches_()));
    // Raised after the write, so whoever reads again because of it finds the new switches.
    revision.set(revision.peek() + 1);
}

std::expected<void, SkillError> SkillLibrary::delete_(const std::string& name) {
    bool yours = false;
    for (const auto& item : registry.peek().yours()) yours = yours || item.name() == name;
    // A built-in or unknown name is reported as success with nothing deleted.
    if (!yours) return {};
    // If the store fails, return before touching the switches or the registry, which then still
    // match the disk.
    if (auto removed = store_.delete_(name); !removed) return removed;
    SkillSwitches switches = switches_();
    // Leaves no choice behind for a later skill of the same name.
    switches.erase(name);
    setSwitches_(std::move(switches));
    reload();
    return {};
}

// Writes nothing: it reads the picked path and plans against the current registry, leaving the
// decision to install to the caller.
std::expected<SkillLibrary::Check, SkillError> SkillLibrary::check(const std::filesystem::path& picked) const {
    auto candidate = SkillImport::read(picked);
    if (!candidate) return std::unexpected(candidate.error());
    SkillImport::Plan plan = SkillImport::plan(*candidate, registry.peek());
    return Check{std::move(*candidate), std::move(plan)};
}

std::expected<std::optional<SkillItem>, SkillError> SkillLibrary::install(const SkillImport::Candidate& candidate, bool grantRights) {
    // Works on a copy, since the candidate is the caller's and must keep the rights it asked for.
    SkillFile skill = candidate.skill;
    if (!grantRights) skill.pageWorld = false;
    auto installed = store_.install(skill, candidate.files);
    if (!installed) return std::unexpected(installed.error());
    setSwitches_(SkillRegistry::setting(skill.name, true, skill.defaultOn, switches_()));
    revision.set(revision.peek() + 1);
    reload();
    // Looked up only after reload, so the result is the skill as read back from the store, or
    // nullopt if it is not in the registry. The item is copied because the pointer belongs to the
    // registry.
    const SkillItem* item = registry.peek().item(skill.name);
    return item ? std::optional(*item) : std::nullopt;
}

}  // namespace morvane
