/*
 * Describes a fixed set of native messaging hosts and works out which manifests to write for them
 * and which running helpers to end. The host descriptions are constants; everything about the
 * machine, such as which files exist or how links resolve, comes in through arguments and
 * callbacks, so nothing here touches the disk or a process itself. Hosts marked needsLocalAgents
 * take part in manifests only while local agents are on, and leftOut and helpersToEnd deal with
 * the same hosts while they are off.
 */
#include "MorvaneCore/Extensions/KnownNativeHosts.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane::KnownNativeHosts {

namespace {

// Builds the origin form that native messaging manifests expect, scheme and closing slash
// included; an entry without the slash would not match.
std::vector<std::string> origins(std::initializer_list<std::string_view> ids) {
    std::vector<std::string> list;
    for (auto id : ids) list.push_back("chrome-extension://" + std::string(id) + "/");
    return list;
}

}  // namespace

// The helpers' locations are those of the Linux packages of each application.
const Host& onePassword() {
    static const Host host{"com.1password.1password", "1Password BrowserSupport", {"/opt/1Password/1Password-BrowserSupport"},
                           origins({"hjlinigoblmkhjejkmbegnoaljkphmgo", "bkpbhnjcbehoklfkljkkbbmipaphipgl",
                                    "gejiddohjgogedgjnonbofjigllpkmbf", "khgocmkkpikpnmmkgmdnfckapcdkgfaf",
                                    "aeblfdkhhhdcdjpifhhbdiojplfjncoa", "dppgmdbiimibapkepcbdbmkaabgiofem"})};
    return host;
}

const Host& bitwarden() {
    static const Host host{"com.8bit.bitwarden", "Bitwarden desktop <-> browser bridge", {"/opt/Bitwarden/desktop_proxy"},
                           origins({"nngceckbapebfimnlniiiahkandclblb", "hccnnhgbibccigepcmlgppchkpfdophk",
                                    "jbkfoedolllekgbhcbcoahefnbanhhlh", "ccnckbpmaceehanjmeomladnmlffdjgn"})};
    return host;
}

// No Linux build of its connector is known, so it has no helper to find.
const Host& adGuard() {
    static const Host host{"com.adguard.browser_extension_host.nm", "AdGuard Native message connector", {},
                           origins({"calilkfbhgibagenlbchfbiafnacldki", "hhaeiccdiaojoofohjiennalnphobkaf",
                                    "fbohpolgemkbfphodcfgnpjcmedcjhpn"})};
    return host;
}

const Host& claudeCode() {
    // The closing true sets needsLocalAgents, the flag that the three functions below test.
    static const Host host{"com.anthropic.claude_code_browser_extension", "Claude Code Browser Extension Native Host",
                           {"~/.claude/chrome/chrome-native-host"}, origins({"fcoeoabgfenejglbffodgkkbkcdhcgfn"}), true};
    return host;
}

const std::vector<Host>& all() {
    // Holds copies of the hosts, built on the first call. Their order carries through to the
    // result of manifests when this list is passed in.
    static const std::vector<Host> hosts{onePassword(), bitwarden(), adGuard(), claudeCode()};
    return hosts;
}

std::vector<std::string> Host::helperPaths(const std::filesystem::path& home) const {
    std::vector<std::string> list;
    // Dropping both characters of "~/" keeps the rest relative; with a leading slash, the path
    // operator would discard home. With home /home/a, "~/x/y" becomes /home/a/x/y.
    for (const auto& path : paths) list.push_back(path.starts_with("~/") ? (home / path.substr(2)).string() : path);
    return list;
}

std::string Host::manifest(const std::string& path) const {
    try {
        const Json json{{"allowed_origins", allowedOrigins}, {"description", description}, {"name", name}, {"path", path}, {"type", "stdio"}};
        // dump throws on text that is not valid UTF-8, which the catch below turns into an empty
        // string.
        return json.dump(2);  // object keys are kept sorted
    } catch (const Json::exception&) {
        return "";
    }
}

std::vector<Manifest> manifests(const std::set<std::string>& linked, const std::function<bool(const std::string&)>& exists,
                                bool localAgents, const std::filesystem::path& home, const std::vector<Host>& hosts) {
    std::vector<Manifest> list;
    for (const auto& host : hosts) {
        // The linked set holds manifest file names, with ".json", not host names. A host in it is
        // passed over here and in helpersToEnd.
        if (linked.contains(host.fileName()) || (host.needsLocalAgents && !localAgents)) continue;
        for (const auto& path : host.helperPaths(home))
            if (exists(path)) {
                // A path that is not UTF-8 has no manifest: empty bytes would be written as one.
                if (std::string data = host.manifest(path); !data.empty()) list.push_back({host.fileName(), std::move(data)});
                // The first helper that exists settles the host, even when its manifest came back
                // empty; later paths are not tried.
                break;
            }
    }
    return list;
}

std::set<std::string> leftOut(bool localAgents, const std::vector<Host>& hosts) {
    std::set<std::string> names;
    // With local agents on no host is held back, so the set is empty.
    if (localAgents) return names;
    for (const auto& host : hosts)
        if (host.needsLocalAgents) names.insert(host.fileName());
    return names;
}

std::vector<std::int32_t> helpersToEnd(const std::vector<Child>& children, const std::set<std::string>& linked, bool localAgents,
                                       const std::filesystem::path& home,
                                       const std::function<std::optional<std::string>(const std::string&)>& realPath,
                                       const std::vector<Host>& hosts) {
    std::vector<std::int32_t> pids;
    if (localAgents) return pids;
    std::set<std::string> folders;
    for (const auto& host : hosts) {
        if (!host.needsLocalAgents || linked.contains(host.fileName())) continue;
        for (const auto& path : host.helperPaths(home)) {
            // Matching is by folder, not by program file, so any passed child whose program lies
            // in a helper's folder is picked.
            const auto folder = std::filesystem::path(path).parent_path().string();
            folders.insert(realPath(folder).value_or(folder));
        }
    }
    for (const auto& child : children) {
        // An unresolvable folder is compared as given, the same fallback as for the helper folders
        // above, so both sides can still meet.
        auto folder = realPath(child.folder);
        if (folders.contains(folder.value_or(child.folder))) pids.push_back(child.pid);
    }
    return pids;
}

}  // namespace morvane::KnownNativeHosts
