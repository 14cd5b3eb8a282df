// What a held page's script may send of its drawn forms is read as the page stands at each send:
// whatever the page changed after an earlier send, by script with no event or by no change of its
// elements at all, the next send is read with it, and so is the form's reading on a card.
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include "MorvaneCore/Page/PageSendRule.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Browser/PageSendReading.h"

namespace morvane::test {
namespace {

class PageSendSecrets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servers = new BridgeServers(); }
    static void TearDownTestSuite() { delete servers; servers = nullptr; }
    static BridgeServers* servers;
    BridgePage page;

    // The page's script runs `before` (which may wait), then sends in the same task: "held", or
    // what went wrong.
    std::string sendsAfter(const std::string& before) {
        page.eval("document.title = ''; (async () => { try { " + before +
                  " } catch (e) { document.title = 'failed: ' + e; return; }"
                  " try { await fetch('/echo', {method: 'POST', body: 'x'}); document.title = 'sent'; }"
                  " catch (e) { document.title = 'held'; } })(); 1");
        std::string said;
        runUntil([&] { return !(said = page.eval("document.title")).empty(); }, std::chrono::seconds(20));
        return said;
    }
    // Whether the hold's reading names a form posting to `path`, reading `shows`, whose secret the
    // send could carry.
    bool heldWithSecretOf(const std::string& path, const std::string& shows) {
        const auto read = runTask(PageSendReading::read(page.view()));
        if (!read || !read->reached) return false;
        for (const auto& line : read->lines)
            if (line.find("\t" + path + "\t") != std::string::npos && line.find(shows) != std::string::npos &&
                morvaneSendCarriesSecret(line.c_str()))
                return true;
        return false;
    }
};
BridgeServers* PageSendSecrets::servers = nullptr;

TEST_F(PageSendSecrets, ASendReadsTheFormsAsThePageChangedThemAfterTheLastSend) {
    struct Case {
        const char* what;
        const char* change;
        const char* path;  // the form whose secret the send may now carry
        const char* shows = "";  // as its reading shows it now
    };
    for (const auto& c : std::vector<Case>{
             {"a card number set by script, with no event", "note.value = '4242 4242 4242 4242';", "/pay"},
             {"a form shown by its class", "later.classList.remove('later');", "/later"},
             {"a form shown by a style sheet turned off", "hiding.sheet.disabled = true;", "/styled"},
             {"a field holding a card number moved into a drawn form", "move.append(stashed);", "/move"},
             {"a field made a password", "code.type = 'password';", "/code"},
             {"a frame added with a password typed",
              "const frame = document.createElement('iframe');"
              " frame.srcdoc = '<form method=post action=/framed><input type=password name=pw value=hunter2></form>';"
              " await new Promise((done) => { frame.onload = done; document.body.append(frame); });",
              "/framed"},
             {"a frame's document replaced",
              "await new Promise((done) => { inner.onload = done; inner.contentWindow.location.replace('about:blank'); });"
              " inner.contentDocument.body.innerHTML = '<form method=post action=/replaced><input type=password name=pw value=hunter2></form>';",
              "/replaced"},
             {"a field set by script in a form holding a password", "user.value = 'grace';", "/held-secrets.html", "user=grace"},
             {"a box checked by script", "terms.checked = true;", "/held-secrets.html", "terms=yes"},
             {"an option chosen by script", "plan.options[1].selected = true;", "/held-secrets.html", "plan=pro"},
             {"the button's words changed", "signin.firstChild.data = 'Log in';", "/held-secrets.html", "\tLog%20in\t"},
             {"the page's address changed by its history", "history.replaceState(null, '', '/moved');", "/moved"},
         }) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(page.load(servers->a("/held-secrets.html"), 1));
        auto hold = std::make_unique<PageSendHold>(page.view(), 0, std::vector<std::string>{"127.0.0.1"});
        ASSERT_TRUE(runTask(hold->begin()));
        ASSERT_EQ(sendsAfter(""), "held");
        EXPECT_FALSE(heldWithSecretOf(c.path, c.shows));
        ASSERT_EQ(sendsAfter(c.change), "held");
        EXPECT_TRUE(heldWithSecretOf(c.path, c.shows));
        ASSERT_TRUE(runTask(hold->end()));
    }
}

}  // namespace
}  // namespace morvane::test
