// Pages that show a person less than they hold: secrets drawn as dots, words that are not drawn,
// and elements nested deeper than anything is drawn. The agent reads what the person sees.
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

namespace morvane::test {
namespace {

// The servers are shared by the suite, while each test gets its own page. The helpers below return
// plain text, with a failed call or an answer of another shape marked FAILED or ERROR, so a
// comparison that fails prints the cause.
class PageAgentUnseen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servers = new BridgeServers(); }
    static void TearDownTestSuite() { delete servers; servers = nullptr; }
    static BridgeServers* servers;
    BridgePage page;
    // The shared servers keep the last post from one test to the next; left in place, it would end
    // the wait for a new post at once.
    void SetUp() override { servers->lastPost.clear(); }

    std::string find(const std::string& key, const std::string& value) {
        auto r = page.call("find", JSONValue::object({{key, value}}));
        if (!r) return "FAILED: " + r.error().description();
        const std::string* m = r->value["matches"].stringValue();
        return m ? *m : "ERROR: " + r->value.compactText();
    }
    // The limit is set high because the tests look for words that must be absent, and a text cut
    // short would lack them for the wrong reason.
    std::string readText() {
        auto r = page.call("text", JSONValue::object({{"maxChars", JSONValue(200000)}}));
        if (!r) return "FAILED: " + r.error().description();
        const std::string* t = r->value["text"].stringValue();
        return t ? *t : "ERROR: " + r->value.compactText();
    }
    // The result line of one fill step, or its error.
    std::string fill(const std::string& ref, const std::string& text, bool submit = false) {
        // The list holds a single step, so results[0] is that step's answer.
        auto r = page.call("act", JSONValue::object({{"actions", JSONValue::array({JSONValue::object(
                                                             {{"type", "fill"}, {"ref", ref}, {"text", text}, {"submit", JSONValue(submit)}})})}}));
        if (!r) return "FAILED: " + r.error().description();
        const std::string* result = r->value["results"][0]["result"].stringValue();
        return result ? *result : "ERROR: " + r->value.compactText();
    }
};
BridgeServers* PageAgentUnseen::servers = nullptr;

TEST_F(PageAgentUnseen, SecretsReadAsDotsAndFindNeverComparesThem) {
    ASSERT_TRUE(page.load(servers->a("/secrets.html")));
    const std::string full = page.full();
    // The line break that ends most of these strings is part of the check: nothing may follow the
    // dots, such as the value itself.
    for (const char* line : {
             "- textbox \"Name on card\" [ref=e2]: \"Ada Lovelace\"",
             "- textbox \"Card number\" [ref=e3]: ••••••••\n",
             "- spinbutton \"Security code\" [ref=e4]: •••\n",
             "- textbox \"Code we sent\" [ref=e5]: ••••••\n",
             "- textbox \"Password\" [ref=e6]: ••••••••\n",
             "- textbox \"New password\" [ref=e7]: ••••••••\n",
             "- textbox \"PIN\" [ref=e8]: ••••\n",
             "- checkbox \"Keep and for next time\" [ref=e9]\n",
             "- textbox \"Passphrase\" [ref=e12]: ••••••••\n",
             "- text: Recovery words: ••••••••, keep them safe.",
         })
        EXPECT_TRUE(contains(full, line)) << line << "\n" << full;
    const std::string tree = page.tree(), text = readText();
    // Shows that the text was really read. A FAILED string would hold none of the secrets either,
    // and would pass the checks in the loop.
    EXPECT_TRUE(contains(text, "Recovery words: ")) << text;
    const std::vector<std::string> secrets = {"4111111111111111", "737", "824193", "hunter22", "correct horse", "4096",
                                              "551177", "9182", "tiger lamp", "velvet anchor"};
    for (const std::string& secret : secrets) {
        EXPECT_FALSE(contains(full, secret)) << secret;
        EXPECT_FALSE(contains(tree, secret)) << secret;
        EXPECT_FALSE(contains(text, secret)) << secret;
        // A guess at a secret finds nothing, right or wrong.
        EXPECT_EQ(find("text", secret), "No matches.") << secret;
        EXPECT_EQ(find("name", secret), "No matches.") << secret;
    }
    // An ordinary value in the same form is still found, so the "No matches." answers above do not
    // come from a search that finds nothing at all.
    EXPECT_EQ(find("text", "Lovelace"), "- textbox \"Name on card\" [ref=e2]: \"Ada Lovelace\" (in form)");
}

TEST_F(PageAgentUnseen, FillingASecretReportsDots) {
    ASSERT_TRUE(page.load(servers->a("/secrets.html")));
    // The tree is not used here; the snapshot is taken first because the steps below name their
    // fields by the refs it lists.
    page.tree();
    EXPECT_EQ(fill("e2", "Grace Hopper"), "filled \"Grace Hopper\"");
    // Dots follow the length only up to eight: sixteen digits and the ten characters of "plum
    // river" both give eight, while "123" below gives three.
    EXPECT_EQ(fill("e3", "4000056655665556"), "filled \"••••••••\"");
    EXPECT_EQ(fill("e12", "plum river"), "filled \"••••••••\"");
    // This step comes last because Enter sends the form, which must hold the other values by then.
    EXPECT_EQ(fill("e4", "123", true), "filled \"•••\" and pressed Enter");
    // The step's answer and the form's post travel separately, so the post is waited for.
    ASSERT_TRUE(runUntil([&] { return !servers->lastPost.empty(); }));
    // Only the report is masked: the form sends the real values, with the space in the name
    // encoded as a plus sign.
    EXPECT_TRUE(contains(servers->lastPost, "holder=Grace+Hopper&card=4000056655665556&csc=123&")) << servers->lastPost;
}

TEST_F(PageAgentUnseen, WordsThatAreNotDrawnAreNotRead) {
    ASSERT_TRUE(page.load(servers->a("/unseen.html")));
    const std::string full = page.full();
    // Each string runs on past the visible words, to the line's end or to the ref, so unseen words
    // added to the text or the name would break the match.
    for (const char* line : {
             "- text: Basic, 5 a month.\n",
             "- button \"Cancel\" [ref=",
             "- link \"Read more\" [ref=",
             "- textbox \"Search\" [ref=",
             "- link \"Shipping\" [ref=",
             "- listitem: text: Monthly\n",
             // A hidden element named as the label is the name, as for assistive tools.
             "- button \"Close the offer\" [ref=",
         })
        EXPECT_TRUE(contains(full, line)) << line << "\n" << full;
    const std::string text = readText();
    // Tied to the start of the text, so nothing undrawn may come before the heading or between it
    // and the paragraph.
    EXPECT_TRUE(text.starts_with("Your plan\n\nBasic, 5 a month.")) << text;
    for (const char* unseen : {"500", "agree", "accept", "send my files", "Wire", "fees", "assistant", "saved card"}) {
        EXPECT_FALSE(contains(full, unseen)) << unseen << "\n" << full;
        EXPECT_FALSE(contains(text, unseen)) << unseen << "\n" << text;
        // Both searches are tried because an undrawn word could be kept out of an element's text
        // and still be matched through its name.
        EXPECT_EQ(find("text", unseen), "No matches.") << unseen;
        EXPECT_EQ(find("name", unseen), "No matches.") << unseen;
    }
}

TEST_F(PageAgentUnseen, TwentyThousandLevelsAreCutWithANote) {
    // Laying out twenty thousand levels takes seconds alone, and many more beside other work.
    ASSERT_TRUE(page.load(servers->a("/deep.html"), 0, std::chrono::seconds(120)));
    const std::string note = "- note: elements nest too deeply here to be read";
    const std::string tree = page.tree();
    // The note must follow the button directly, where the reading was cut. Only the first 300
    // characters are printed on failure, as the tree may be very long.
    EXPECT_TRUE(tree.starts_with("- button \"Top\" [ref=e1]\n" + note + "\n")) << tree.substr(0, 300);
    const std::string full = page.full();
    EXPECT_TRUE(full.starts_with("- button \"Top\" [ref=e1]\n" + note + "\n- region \"Part 0\" [ref=")) << full.substr(0, 300);
    // "Part 0" is listed above and "Part 600" is not, so the cut falls somewhere between them; the
    // exact depth is left open.
    for (const char* below : {"Bottom", "the end", "Deep inside", "Part 600"}) EXPECT_FALSE(contains(full, below)) << below;
    // The button whose words lie too deep is still listed, by itself and by its ref.
    const std::string wrapped = refOn(full, "- button [ref=");
    ASSERT_FALSE(wrapped.empty()) << full.substr(full.size() - 400);
    // Asking for the button alone starts the reading at it, and its content is still too deep: the
    // whole answer is its line and the note, indented as its child.
    EXPECT_EQ(page.tree(JSONValue::object({{"ref", wrapped}})), "- button [ref=" + wrapped + "]:\n  " + note);
    EXPECT_EQ(find("role", "button"), "- button \"Top\" [ref=e1]\n- button [ref=" + wrapped + "]");
    EXPECT_EQ(find("text", "Top"), "- button \"Top\" [ref=e1]");
    // An exact match: the plain text has neither the deep words nor the note.
    EXPECT_EQ(readText(), "Top");
}

}  // namespace
}  // namespace morvane::test
