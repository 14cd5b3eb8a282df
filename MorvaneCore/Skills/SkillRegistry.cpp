/*
 * Merges the built-in and the user's skills into one ordered list and answers questions about it.
 * The constructor settles name clashes and the order once; the member queries then filter `items`
 * and keep that order. The on/off switches are not stored in the registry: callers pass them in,
 * and `setting` hands back a changed map. `offered` joins the switch test with the platform and
 * tool test of `unavailable`.
 */
#include "MorvaneCore/Skills/SkillRegistry.h"

#include <algorithm>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>

namespace morvane {

namespace {

// Titles compare as the platform's localized case-insensitive comparison: case ignored,
// accents not; equal titles keep their order.
bool titleLess(const std::string& a, const std::string& b) {
    // Built at the first comparison on each thread and kept, so a later change of the default
    // locale does not reach a thread that has already sorted. A POSIX or empty locale falls back
    // to the root rules.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX" || std::string_view(locale.getLanguage()).empty())
            locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c{icu::Collator::createInstance(locale, status)};
        if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>{};
        // Secondary strength tells accents apart but not upper from lower case.
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    // Without a collator, titles are ordered by their bytes.
    if (!collator) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    return collator->compareUTF8(icu::StringPiece(a), icu::StringPiece(b), status) == UCOL_LESS;
}

void sortByTitle(std::vector<SkillItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const SkillItem& a, const SkillItem& b) { return titleLess(a.skill().title, b.skill().title); });
}

}  // namespace

std::string_view rawValue(SkillOrigin origin) { return origin == SkillOrigin::builtin ? "builtin" : "yours"; }

// Built-in folders go first, because their names must all be known before a user's skill can be
// judged. Of two user's skills with one name, the first given is kept and the second goes to
// `hidden`.
SkillRegistry::SkillRegistry(const std::vector<SkillFolder>& builtinFolders, const std::vector<SkillFolder>& yourFolders) {
    std::vector<SkillItem> builtins, kept;
    std::set<std::string> builtinNames, keptNames;
    for (const auto& folder : builtinFolders) {
        builtins.push_back({folder, SkillOrigin::builtin});
        builtinNames.insert(folder.skill.name);
    }
    for (const auto& folder : yourFolders) {
        SkillItem item{folder, SkillOrigin::yours};
        if (builtinNames.contains(item.name()) || keptNames.contains(item.name())) {
            hidden.push_back(std::move(item));
            continue;
        }
        // The name is recorded before the item is moved from.
        keptNames.insert(item.name());
        kept.push_back(std::move(item));
    }
    // Sorted apart, so that built-in skills stay ahead whatever their titles.
    sortByTitle(builtins);
    sortByTitle(kept);
    items = std::move(builtins);
    items.insert(items.end(), kept.begin(), kept.end());
}

std::vector<SkillItem> SkillRegistry::builtin() const {
    std::vector<SkillItem> out;
    for (const auto& item : items)
        if (item.origin == SkillOrigin::builtin) out.push_back(item);
    return out;
}

std::vector<SkillItem> SkillRegistry::yours() const {
    std::vector<SkillItem> out;
    for (const auto& item : items)
        if (item.origin == SkillOrigin::yours) out.push_back(item);
    return out;
}

// The pointer leads into `items` and lasts only as long as that vector is unchanged. Hidden skills
// are not found here.
const SkillItem* SkillRegistry::item(std::string_view name) const {
    for (const auto& item : items)
        if (item.name() == name) return &item;
    return nullptr;
}

bool SkillRegistry::isOn(const std::string& name, bool byDefault, const SkillSwitches& switches) {
    auto it = switches.find(name);
    return it == switches.end() ? byDefault : it->second;
}

// For a skill that is on by default, switching it off stores false and switching it on again
// erases the entry. A skill without an entry follows its default, even if that changes later.
SkillSwitches SkillRegistry::setting(const std::string& name, bool on, bool byDefault, SkillSwitches switches) {
    if (on == byDefault) switches.erase(name);
    else switches[name] = on;
    return switches;
}

// The platform is checked first, so missing tools are named only where the skill could otherwise
// run.
std::optional<std::string> SkillRegistry::unavailable(const SkillFile& skill, SkillPlatform platform, const SkillToolNames& tools) {
    if (!skill.platforms.contains(platform)) return platform == SkillPlatform::mac ? "Only on the iPad." : "Only on the Mac.";
    std::string missing;
    for (const auto& tool : skill.requires_)
        if (!tools.contains(tool)) missing += (missing.empty() ? "" : ", ") + tool;
    if (missing.empty()) return std::nullopt;
    return "Needs " + missing + ", which Morvane doesn't have here yet.";
}

std::vector<SkillItem> SkillRegistry::offered(SkillPlatform platform, const SkillToolNames& tools, const SkillSwitches& switches) const {
    std::vector<SkillItem> out;
    for (const auto& item : items)
        if (isOn(item.skill(), switches) && !unavailable(item.skill(), platform, tools)) out.push_back(item);
    return out;
}

// Ignores switches and tools, so skills that are off or lack a tool are still included, unlike in
// `offered`.
std::vector<SkillItem> SkillRegistry::listed(SkillPlatform platform) const {
    std::vector<SkillItem> out;
    for (const auto& item : items)
        if (item.skill().platforms.contains(platform)) out.push_back(item);
    return out;
}

}  // namespace morvane
