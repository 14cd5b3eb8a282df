#include "MorvaneCore/Settings/MacSettings.h"

#include <algorithm>
#include <array>

#include <glib.h>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Settings/MobilePadSettingsIndex.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane {

namespace {
constexpr std::array<std::string_view, 11> sectionNames{"general", "appearance", "agent", "skills", "permissions", "privacy",
                                                        "spaces", "profiles", "shortcuts", "advanced", "about"};
}

std::string_view rawValue(MobilePadSettingsSection section) { return sectionNames[std::size_t(section)]; }

std::optional<MobilePadSettingsSection> mobilePadSettingsSectionFromRaw(std::string_view text) {
    for (std::size_t i = 0; i < sectionNames.size(); ++i)
        if (sectionNames[i] == text) return MobilePadSettingsSection(i);
    return std::nullopt;
}

const std::vector<MobilePadSettingsSection>& MacSettings::sections() {
    using S = MobilePadSettingsSection;
    static const std::vector<S> list{S::general, S::agent, S::skills, S::advanced, S::about};
    return list;
}

std::vector<MobilePadSettingsSection> MacSettings::sidebar() {
    std::vector<MobilePadSettingsSection> out;
    for (auto s : sections())
        if (s != MobilePadSettingsSection::about) out.push_back(s);
    return out;
}

std::vector<MobilePadSettingsSection> MacSettings::leftOut() {
    std::vector<MobilePadSettingsSection> out;
    for (auto s : allSettingsSections())
        if (shown(s) != s) out.push_back(s);
    return out;
}

std::string_view MacSettings::subtitle(MobilePadSettingsSection section) {
    // The shared lines promise controls this window leaves out.
    switch (section) {
        case MobilePadSettingsSection::general: return "Your search engine and search suggestions.";
        case MobilePadSettingsSection::advanced: return "How much the agent thinks before it answers.";
        case MobilePadSettingsSection::about: return "Version, and where your data goes.";
        default: return morvane::subtitle(section);
    }
}

MobilePadSettingsSection MacSettings::shown(MobilePadSettingsSection section) {
    const auto& list = sections();
    return std::find(list.begin(), list.end(), section) != list.end() ? section : MobilePadSettingsSection::general;
}

const std::vector<MobilePadSettingsIndex::Entry>& MacSettings::entries() {
    using S = MobilePadSettingsSection;
    static const std::vector<MobilePadSettingsIndex::Entry> list = [] {
        std::vector<MobilePadSettingsIndex::Entry> out;
        for (std::string_view id : {"search-engine", "search-suggestions", "default-model", "key-anthropic", "key-deepseek", "key-mimo",
                                    "key-opencode", "confirm", "skills-builtin", "skills-yours", "import-skill", "effort", "version"}) {
            const auto& shared = MobilePadSettingsIndex::entries();
            auto found = std::find_if(shared.begin(), shared.end(), [&](const auto& e) { return e.id == id; });
            if (found != shared.end()) out.push_back(*found);
        }
        out.push_back({"runs-on", "Runs on", S::agent, "The agent", {"claude code", "codex", "cli", "local", "subscription", "agent"}});
        out.push_back({"local-model", "Model on " + std::string(PlatformWords::thisComputer), S::agent, "The agent", {"claude code", "codex", "opus", "sonnet", "model"}});
        out.push_back({"gateway-model", "OpenCode model", S::agent, "Models and providers", {"gateway", "model", "opencode"}});
        out.push_back({"agent-cursor", "Show the agent\u2019s cursor", S::agent, "On the page", {"cursor", "pointer", "arrow", "hide"}});
        return out;
    }();
    return list;
}

std::vector<MobilePadSettingsIndex::Group> MacSettings::search(std::string_view query) {
    return MobilePadSettingsIndex::search(query, entries());
}

MobilePadSettingsSection MacSettings::sectionFor(const Opener& opener, MobilePadSettingsSection current) {
    if (std::holds_alternative<OpenedFromAgent>(opener)) return MobilePadSettingsSection::agent;
    if (std::holds_alternative<OpenedFromSite>(opener)) return shown(MobilePadSettingsSection::permissions);
    return shown(current);
}

}  // namespace morvane
