// The user's site rules hold inside frames: a page that frames a site the agent never reads shows
// it as one line with nothing from inside, and a step in a frame of a site it never acts on (or of
// one a frame went on to) is refused with the site's sentence.
#include <algorithm>

#include "MorvaneCore/Agent/MobileAgentSites.h"
#include "MorvaneCore/Settings/MobilePadSettings.h"
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"
#include "Tests/Support/HostileOrigins.h"

namespace morvane::test {
namespace {

using Limit = PageAgentBridge::SiteLimit;

PageAgentBridge::SiteRules rules(const MobilePadSettings& settings) {
    return [settings](const std::string& host) {
        const std::string site = MobileAgentSites::siteKey(host);
        if (!MobileAgentSites::mayRead(host, settings))
            return Limit{Limit::Kind::noReading, site, MobileAgentSites::readRefusal(site)};
        if (!MobileAgentSites::mayAct(host, settings.agentNeverActsOn))
            return Limit{Limit::Kind::noActing, site, MobileAgentSites::refusal(site)};
        return Limit{};
    };
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// Every ref on the lines of a tree that hold `words`.
std::vector<std::string> refsOn(const std::string& tree, const std::string& words) {
    std::vector<std::string> refs;
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);)
        if (contains(line, words)) {
            std::string ref = refOn(line, "-");
            if (!ref.empty()) refs.push_back(ref);
        }
    return refs;
}

std::string stepError(PageAgentBridge& bridge, const std::string& ref) {
    JSONValue step = JSONValue::object({{"type", "click"}, {"ref", ref}});
    auto acted = runTask(bridge.act({step}, std::chrono::seconds(20)), std::chrono::seconds(60));
    if (!acted || !*acted) return "FAILED";
    const JSONValue& result = (*acted)->result.value_or(JSONValue());
    const JSONValue::Array* results = result["results"] ? result["results"]->arrayValue() : nullptr;
    if (!results || results->empty()) return "NO RESULT";
    if ((*results)[0]["ok"].boolValue() == true) return "ok";
    const std::string* error = (*results)[0]["error"].stringValue();
    return error ? *error : "NO ERROR";
}

std::size_t framesOn(PageAgentFrames& frames, WebKitWebView* view, const std::string& host) {
    auto all = frames.subframes(view);
    return std::count_if(all.begin(), all.end(), [&](const PageAgentFrames::Frame& f) {
        return std::find(f.hosts.begin(), f.hosts.end(), host) != f.hosts.end();
    });
}

TEST(PageAgentSiteRules, FramesOfBarredSitesAreNeitherReadNorWorked) {
    HostileOrigins origins;
    BridgePage page;
    MobilePadSettings settings;
    settings.agentNeverReads = {"localhost"};
    settings.agentNeverActsOn = {"127.0.0.2"};
    page.bridge().setSiteRules(rules(settings));
    ASSERT_TRUE(page.load(origins.a("/frames-top.html"), 7));

    // Never read: three frames of localhost (one sandboxed, one inside another frame), one line each.
    auto snapshot = page.call("snapshot", JSONValue::object({{"interactive", JSONValue(false)}}));
    ASSERT_TRUE(snapshot && !snapshot->errorText());
    const std::string tree = *snapshot->value["tree"].stringValue();
    EXPECT_FALSE(contains(tree, "SECRET-BALANCE")) << tree;
    EXPECT_FALSE(contains(tree, "Transfer")) << tree;
    EXPECT_EQ(count(tree, "shows localhost, which the user keeps Morvane out of; nothing in it is read"), 3u) << tree;
    EXPECT_TRUE(contains(snapshot->value["names"]->compactText(), "Pay now"));
    EXPECT_FALSE(contains(snapshot->value["names"]->compactText(), "Transfer"));
    auto found = page.call("find", JSONValue::object({{"text", "SECRET"}}));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found->value["matches"].stringValue(), "No matches.");
    auto buttons = page.call("find", JSONValue::object({{"role", "button"}}));
    ASSERT_TRUE(buttons);
    EXPECT_FALSE(contains(*buttons->value["matches"].stringValue(), "Transfer"));
    EXPECT_TRUE(contains(*buttons->value["matches"].stringValue(), "Outer button"));

    // Never act: 127.0.0.2 is read, but no step lands there, nor a file, nested or not.
    EXPECT_TRUE(contains(tree, "Pay page words"));
    EXPECT_EQ(count(tree, "shows 127.0.0.2, where the user doesn't let Morvane click or type"), 2u) << tree;
    const auto pay = refsOn(tree, "\"Pay now\"");
    ASSERT_EQ(pay.size(), 2u) << tree;
    for (const auto& ref : pay) EXPECT_EQ(stepError(page.bridge(), ref), MobileAgentSites::refusal("127.0.0.2")) << ref;
    auto text = page.call("text", JSONValue::object({{"ref", pay[0]}}));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->errorText());
    auto upload = runTask(page.bridge().setFiles(refsOn(tree, "\"Note\"").at(0), {{"a.txt", "text/plain", "hi"}}),
                          std::chrono::seconds(60));
    ASSERT_TRUE(upload && *upload);
    EXPECT_EQ(*(*upload)->errorText(), MobileAgentSites::refusal("127.0.0.2"));

    // Frames the rules allow still work.
    const auto outer = refsOn(tree, "\"Outer button\"");
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(stepError(page.bridge(), outer[0]), "ok");

    // A frame that goes on to a barred site after the snapshot takes no step there.
    const auto mover = refsOn(tree, "\"Go on\"");
    ASSERT_EQ(mover.size(), 1u);
    page.eval("document.querySelector('iframe[title=Mover]').src = '" + origins.l("/secret.html") + "'; 0");
    ASSERT_TRUE(runUntil([&] { return framesOn(page.frames(), page.view(), "localhost") == 4; }, std::chrono::seconds(20)));
    EXPECT_EQ(stepError(page.bridge(), mover[0]), MobileAgentSites::readRefusal("localhost"));
    EXPECT_EQ(count(page.full(), "which the user keeps Morvane out of"), 4u);

    EXPECT_TRUE(origins.posts().empty()) << origins.posts().front().first << " " << origins.posts().front().second;
}

}  // namespace
}  // namespace morvane::test
