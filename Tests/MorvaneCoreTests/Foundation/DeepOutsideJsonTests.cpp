// Readers of JSON that others write (extensions, pages, a provider's or model's reply, another
// browser's preferences) take no text nesting past the bounded reader's depth: what they read is
// later copied and written by recursive code.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneCore/Extensions/ExtensionActionState.h"
#include "MorvaneCore/Extensions/ExtensionSidePanel.h"
#include "MorvaneCore/Page/PageStatus.h"
#include "MorvaneCore/PageAI/TidyTabs.h"
#include "MorvaneCore/PageAI/TidyTitles.h"

using namespace morvane;

namespace {

// `{…, "deep": [[[…]]]}` from a readable object text.
std::string withDeepMember(const std::string& object, std::size_t levels) {
    return object.substr(0, object.size() - 1) + ",\"deep\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

}  // namespace

TEST(DeepOutsideJson, EachReaderTakesItsObjectAndRefusesOneNestingPastTheBound) {
    struct Case {
        const char* reader;
        std::string object;
        std::function<bool(const std::string&)> reads;
    };
    const std::vector<Case> cases{
        {"extension action update", R"({"id":"ext","profile":"p"})",
         [](const std::string& t) { return ExtensionActionUpdate::fromParams(t).has_value(); }},
        {"extension side panel options", R"({"path":"panel.html"})",
         [](const std::string& t) { return ExtensionSidePanelOptions::fromAnswer(t).has_value(); }},
        {"tab tidying reply", R"({"assignments":[]})", [](const std::string& t) { return TidyTabs::assignments(t).has_value(); }},
        {"title tidying reply", R"({"filtered":"a","rewritten":"b"})",
         [](const std::string& t) { return TidyTitles::decodeAnswer(t).has_value(); }},
        {"provider's error body", R"({"message":"over quota"})",
         [](const std::string& t) { return MobileAgentStop::providerReason(t) == "over quota"; }},
        {"engine preferences", R"({"browser":{"enable_spellchecking":false}})",
         [](const std::string& t) { return !SpellCheck::isOnInPreferencesFile(t); }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.reads(c.object)) << c.reader;
        EXPECT_TRUE(c.reads(withDeepMember(c.object, 500))) << c.reader;
        EXPECT_FALSE(c.reads(withDeepMember(c.object, 600))) << c.reader;
        EXPECT_FALSE(c.reads(withDeepMember(c.object, 200000))) << c.reader;
    }
}
