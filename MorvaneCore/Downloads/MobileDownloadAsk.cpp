/*
 * Settles whether a download on the phone starts, asks or is refused, and words the questions.
 * decide works from its four arguments alone, and the text functions build their strings
 * independently of it.
 */
#include "MorvaneCore/Downloads/MobileDownloadAsk.h"

#include "MorvaneCore/Downloads/FileByteCount.h"

namespace morvane {

MobileDownloadAsk::Decision MobileDownloadAsk::decide(MobileSitePermissions::Value site, bool byAgent, bool agentAsksFirst, bool allowedForTask) {
    using Value = MobileSitePermissions::Value;
    if (site == Value::block) return Decision::refuse;
    // For the agent an allowed site changes nothing: with agentAsksFirst set and the task not yet
    // allowed, it still has to ask.
    if (byAgent) return agentAsksFirst && !allowedForTask ? Decision::askForAgent : Decision::download;
    return site == Value::allow ? Decision::download : Decision::ask;
}

std::string MobileDownloadAsk::title(std::string_view name) { return "Download " + std::string(name) + "?"; }

std::string MobileDownloadAsk::agentTitle(std::string_view name) { return "Save " + std::string(name) + "?"; }

std::string MobileDownloadAsk::detail(std::optional<std::int64_t> bytes, std::string_view host) {
    std::string text;
    // A missing size or one below 1 is left out, and the text then starts with "from".
    if (bytes && *bytes >= 1) text = fileByteCount(*bytes);
    if (!host.empty()) {
        if (host.starts_with("www.")) host.remove_prefix(4);
        if (!text.empty()) text += ' ';
        text += "from " + std::string(host);
    }
    // The period closes the size and host part, so with neither the text is just the Files
    // sentence.
    if (!text.empty()) text += ". ";
    return text + "It goes to Downloads in Files.";
}

std::string MobileDownloadAsk::agentSubtitle(std::string_view chat, std::optional<int> step) {
    std::string text(chat);
    if (step) {
        if (!text.empty()) text += " \u00B7 ";
        text += "step " + std::to_string(*step);
    }
    return text;
}

}  // namespace morvane
