/*
 * Checks how proxy settings stored by extensions are described and ranked, and how native
 * messaging helpers are offered and ended. For proxies, each preference becomes a short text and a
 * list of hosts, and the enabled extensions that set one are sorted with the newest first. For
 * helpers, a manifest is made when its program is present and nothing rules it out. The switch for
 * local agents governs both sides: while it is off their manifest is withheld and their running
 * processes are picked out for ending. File presence and path resolution are passed in as
 * functions, so no real helper is needed.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Extensions/ExtensionProxyControl.h"
#include "MorvaneCore/Extensions/KnownNativeHosts.h"

using namespace morvane;

TEST(ExtensionProxyControl, DescribesProxySettings) {
    struct Case { Json proxy; std::string text; std::vector<std::string> hosts; };
    // Server lists split at semicolons, and a host is what remains without the scheme and port, so
    // "http=a:8080;https=b:8443" gives a and b. An empty scheme, as in "=c:1", is dropped. Script
    // settings show just the host of their address; a data address or none at all counts as
    // inline. A question mark stands for a value that cannot be read.
    for (const auto& c : std::vector<Case>{
             {{{"mode", "fixed_servers"}, {"server", "http=a:8080;https=b:8443"}}, "fixed_servers http=a:8080;https=b:8443", {"a", "b"}},
             {{{"mode", "fixed_servers"}, {"server", "socks5://gw:1080"}}, "fixed_servers socks5://gw:1080", {"gw"}},
             {{{"mode", "fixed_servers"}, {"server", "gw"}}, "fixed_servers gw", {"gw"}},
             {{{"mode", "fixed_servers"}, {"server", ";;"}}, "fixed_servers ", {}},
             {{{"mode", "fixed_servers"}, {"server", "a b"}}, "fixed_servers ?", {}},
             {{{"mode", "fixed_servers"}, {"server", "=c:1"}}, "fixed_servers c:1", {"c"}},
             {{{"mode", "pac_script"}, {"pac_url", "https://wpad.example.net/proxy.pac"}}, "pac_script wpad.example.net", {"wpad.example.net"}},
             {{{"mode", "pac_script"}, {"pac_url", "data:application/x-javascript,function"}}, "pac_script (inline)", {}},
             {{{"mode", "pac_script"}}, "pac_script (inline)", {}},
             {{{"mode", "pac_script"}, {"pac_url", "not an address"}}, "pac_script ?", {}},
             {{{"mode", "direct"}}, "direct", {}},
             {Json::object(), "?", {}},
         }) {
        EXPECT_EQ(ExtensionProxyControl::summary(c.proxy), c.text) << c.proxy.dump();
        auto list = ExtensionProxyControl::controllers({{"e", {{"preferences", {{"proxy", c.proxy}}}}}}, {"e"});
        // Even the empty proxy object counts as control, so each row yields one controller.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].hosts, c.hosts) << c.proxy.dump();
    }
}

TEST(ExtensionProxyControl, OrdersTheEnabledControllers) {
    const Json fixed{{"mode", "fixed_servers"}, {"server", "gw:3128"}};
    // The same install time is given once as text and once as a number, and both must be read.
    // "soon" is no number and becomes 0. "off" is missing from the enabled list below, and the
    // last three entries hold no proxy object, so none of those four is listed.
    const Json settings{
        {"aaa", {{"preferences", {{"proxy", fixed}}}, {"last_update_time", "13300000000000000"}}},
        {"bbb", {{"preferences", {{"proxy", fixed}}}, {"last_update_time", 13300000000000000}}},
        {"ccc", {{"preferences", {{"proxy", {{"mode", "direct"}}}}}, {"regular_only_preferences", {{"proxy", {{"mode", "system"}}}}},
                 {"last_update_time", "13400000000000000"}}},
        {"ddd", {{"preferences", {{"proxy", fixed}}}, {"last_update_time", "soon"}}},
        {"off", {{"preferences", {{"proxy", fixed}}}}},
        {"bad", "not an object"},
        {"none", {{"preferences", {{"other", 1}}}}},
        {"str", {{"preferences", {{"proxy", "direct"}}}}},
    };
    auto list = ExtensionProxyControl::controllers(settings, {"aaa", "bbb", "ccc", "ddd", "bad", "none", "str"});
    std::vector<std::pair<std::string, std::int64_t>> order;
    for (const auto& c : list) order.emplace_back(c.extensionID, c.installTime);
    // Latest install first; at equal times bbb comes before aaa, the larger id winning the tie.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, std::int64_t>>{
                         {"ccc", 13400000000000000}, {"bbb", 13300000000000000}, {"aaa", 13300000000000000}, {"ddd", 0}}));
    // The value under regular_only_preferences overrides the "direct" in the plain preferences.
    EXPECT_EQ(list[0].config, "system");
}

namespace {

using namespace KnownNativeHosts;
const std::filesystem::path home = "/home/someone";

}  // namespace

TEST(KnownNativeHosts, OffersTheHelpersPresentAndKeepsLocalAgentsToTheirSwitch) {
    EXPECT_TRUE(manifests({}, [](const std::string&) { return false; }, true, home, all()).empty());
    auto everything = [](const std::string&) { return true; };
    std::vector<std::string> files;
    // Every program is reported present, yet a file named in the first set is skipped, and the
    // false switch holds back the local agent.
    for (const auto& m : manifests({bitwarden().fileName()}, everything, false, home, all())) files.push_back(m.file);
    EXPECT_EQ(files, (std::vector<std::string>{"com.1password.1password.json"}));
    EXPECT_EQ(leftOut(false, all()), std::set<std::string>{"com.anthropic.claude_code_browser_extension.json"});
    EXPECT_TRUE(leftOut(true, all()).empty());

    // Just one path is reported present, which also pins how the helper's path is built from the
    // home folder.
    auto agent = manifests({}, [](const std::string& p) { return p == "/home/someone/.claude/chrome/chrome-native-host"; }, true, home, all());
    ASSERT_EQ(agent.size(), 1u);
    const Json manifest = Json::parse(agent[0].data);
    EXPECT_EQ(manifest, (Json{{"allowed_origins", {"chrome-extension://fcoeoabgfenejglbffodgkkbkcdhcgfn/"}},
                              {"description", "Claude Code Browser Extension Native Host"},
                              {"name", "com.anthropic.claude_code_browser_extension"},
                              {"path", "/home/someone/.claude/chrome/chrome-native-host"},
                              {"type", "stdio"}}));
    // Pretty-printed, keys in order.
    EXPECT_TRUE(agent[0].data.starts_with("{\n  \"allowed_origins\": [\n"));
    EXPECT_LT(agent[0].data.find("\"description\""), agent[0].data.find("\"name\""));
    // The counts are pinned so that an origin added or dropped by accident shows up, since each
    // listed origin may talk to the helper.
    EXPECT_EQ(onePassword().allowedOrigins.size(), 6u);
    EXPECT_EQ(bitwarden().allowedOrigins.size(), 4u);
    EXPECT_EQ(adGuard().allowedOrigins.size(), 3u);

    // A home folder whose name is not UTF-8 gives no manifest: that host is left out, not written empty.
    const std::filesystem::path latin1Home = "/home/j\xF6rg";
    auto hosts = manifests({}, everything, true, latin1Home, all());
    EXPECT_TRUE(std::ranges::none_of(hosts, [](const Manifest& m) { return m.data.empty(); }));
    std::vector<std::string> written;
    for (const auto& m : hosts) written.push_back(m.file);
    // Looking for the name proves the host was dropped; the check for empty data alone would also
    // pass with a damaged manifest.
    EXPECT_EQ(std::ranges::count(written, claudeCode().fileName()), 0);
}

TEST(KnownNativeHosts, EndsOnlyLocalAgentHelpersComparedResolved) {
    // The helper's folder is reached through a link on one side and directly on the other.
    auto realPath = [](const std::string& path) -> std::optional<std::string> {
        if (path == "/home/someone/.claude/chrome") return "/data/claude/chrome";
        if (path == "/link/to/chrome") return "/data/claude/chrome";
        return path;
    };
    const std::vector<Child> children{{10, "/data/claude/chrome"}, {11, "/usr/bin"}, {12, "/link/to/chrome"}, {13, "/home/someone/.claude/chrome"}};
    // The agent's own folder resolves to /data/claude/chrome, as do those of 10, 12 and 13; 11
    // runs elsewhere. Comparing unresolved paths would find 13 alone.
    EXPECT_EQ(helpersToEnd(children, {}, false, home, realPath, all()), (std::vector<std::int32_t>{10, 12, 13}));
    EXPECT_TRUE(helpersToEnd(children, {}, true, home, realPath, all()).empty());
    // A file name in the set spares the helper even with the switch off, the same kind of set that
    // withholds a manifest above.
    EXPECT_TRUE(helpersToEnd(children, {claudeCode().fileName()}, false, home, realPath, all()).empty());
}
