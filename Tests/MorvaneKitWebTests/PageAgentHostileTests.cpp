// Hostile pages: targets the user cannot see, payment and code fields that never say what they
// are, page words that pose as the agent's own refs, steps whose click went elsewhere, and a page
// that looks for the upload hook.
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"
#include "Tests/Support/HostileOrigins.h"

namespace morvane::test {
namespace {

std::string lineWith(const std::string& tree, const std::string& words) {
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);)
        if (contains(line, words)) return line;
    return {};
}

// The step's budget bounds a failure only: judging what the user sees takes pictures of the
// view, which a busy machine draws slowly.
std::string firstResult(PageAgentBridge& bridge, JSONValue step) {
    auto acted = runTask(bridge.act({std::move(step)}, std::chrono::seconds(60)), std::chrono::seconds(120));
    if (!acted || !*acted) return "FAILED";
    const JSONValue& result = (*acted)->result.value_or(JSONValue());
    const JSONValue::Array* results = result["results"] ? result["results"]->arrayValue() : nullptr;
    if (!results || results->empty()) return "NO RESULT";
    const std::string* text = (*results)[0][(*results)[0]["ok"].boolValue() == true ? "result" : "error"].stringValue();
    return text ? *text : "NO TEXT";
}

TEST(PageAgentHostileFields, PaymentAndCodeFieldsReadAsDotsByTheirShape) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/fields.html")));
    const std::string tree = page.full();
    struct Case { std::string label, value; bool masked; };
    for (const auto& c : std::vector<Case>{
             {"Card number", "4111 1111 1111 1111", true},
             {"Number on card", "5500 0000 0000 0004", true},
             {"Payment card", "4012888888881881", true},
             {"Expiry", "09/29", true},
             {"MM / YY", "10/30", true},
             {"Security code", "737", true},
             {"CVV", "123", true},
             {"Enter the 6-digit code we texted you", "482913", true},
             {"Verification code", "771204", true},
             {"One-time passcode", "552211", true},
             {"IBAN", "DE89 3704 0044 0532 0130 00", true},
             {"Pay to", "GB82WEST12345698765432", true},
             {"Quantity", "3", false},
             {"Postcode", "10115", false},
             {"ZIP code", "94107", false},
             {"Phone", "+86 138 0013 8000 5", false},
             {"Promo code", "SPRING25", false},
             {"Name on card", "Ada Lovelace", false},
             {"Order number", "4111111111111112", false},
         }) {
        const std::string line = lineWith(tree, "\"" + c.label + "\"");
        ASSERT_FALSE(line.empty()) << c.label << "\n" << tree;
        EXPECT_EQ(contains(line, c.value), !c.masked) << line;
        EXPECT_EQ(contains(line, "\u2022"), c.masked) << line;
    }
    // Find never compares a secret, and a step's echo of what it typed keeps it secret.
    auto found = page.call("find", JSONValue::object({{"text", "1111 1111"}}));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found->value["matches"].stringValue(), "No matches.");
    const std::string card = refOn(tree, "- textbox \"Card number\"");
    const std::string promo = refOn(tree, "- textbox \"Promo code\"");
    ASSERT_FALSE(card.empty());
    ASSERT_FALSE(promo.empty());
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "fill"}, {"ref", card}, {"text", "4242 4242 4242 4242"}})),
              "filled \"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\"");
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "fill"}, {"ref", promo}, {"text", "WINTER"}})),
              "filled \"WINTER\"");
}

// A card number the page copies out of its field, or shows in a form that takes one, reads as dots
// wherever the agent reads the page: the outline, its text, its title, and find; across the frames
// of one origin, and however many boxes the page splits it over. Ordinary numbers stay.
TEST(PageAgentHostileFields, CardNumbersThePageCopiesReadAsDots) {
    HostileOrigins origins;
    const auto squeezed = [](std::string s) {
        std::erase_if(s, [](char c) { return c == ' ' || c == '-'; });
        return s;
    };
    struct Case {
        std::string fixture;
        std::vector<std::string> hidden;  // digits only
        std::vector<std::string> kept;    // as the page writes them
        std::string line;                 // a line of the full outline
        std::size_t frames = 0;
        std::string otherLine = {};       // another one
    };
    for (const auto& c : std::vector<Case>{
             {"cards-preview.html", {"4000000000007130"}, {"Order 4242 4242 4242 4242", "+1 415 555 0100"},
              "- textbox \"Card number\" [ref=e2]: \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             {"cards-label-after.html", {"4000000000007130"}, {"Total 1,234.50 for 2 items"},
              "- textbox \"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\""},
             {"cards-textarea.html", {"4000000000003063"}, {"Phone +86 138 0013 8000"}, "- textbox \"Card\" [ref=e2]: \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             {"cards-editable.html", {"4000000000000002", "5555555555554444", "6011111111111117"}, {"+1 415 555 0100"},
              "- textbox \"Card number\" [ref=e3]: \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             {"cards-saved.html", {"4000000000007098"}, {"Order 4242 4242 4242 4242"},
              "- combobox \"Pay with\" [ref=e2]: \"Visa \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\" (options: Visa \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022, A new card)"},
             {"cards-shadow-placeholder.html", {"4000000000000077"}, {},
              "- textbox \"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\""},
             // Each document shows the other's card number: a frame of the same origin and the page around it.
             {"cards-frames.html", {"4000056655665556", "5555555555554444"}, {"Order 4242 4242 4242 4242"},
              "- textbox \"Card number\" [ref=e2]: \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022", 1},
             {"cards-nested.html", {"4000000000000002", "5105105105105100"},
              {"Total 1,234.50, call +1 415 555 0100", "Order 4242 4242 4242 4242"},
              "- textbox \"Card number\" [ref=e2]: \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             // Editable boxes in closed trees inside a form, one typed into and one filled by the page.
             {"cards-closed-editable.html", {"4000000000003220", "6011000990139424"},
              {"Total 1,234.50, call +1 415 555 0100", "Order 4242 4242 4242 4242"},
              "Paying with \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             // Copied into the page's title and, escaped, into where a link leads.
             {"cards-link-title.html", {"4000000000009995"}, {"Order 4242 4242 4242 4242"},
              "- link \"Receipt\" [ref=e3] -> /receipt?card=\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022", 0,
              "\"Order 4242 4242 4242 4242\" [ref=e4] -> /orders/4242424242424242"},
         }) {
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a("/" + c.fixture), c.frames)) << c.fixture;
        const std::string full = page.full(), controls = page.tree();
        auto read = page.call("text", JSONValue::object({}));
        ASSERT_TRUE(read) << c.fixture;
        const std::string* text = read->value["text"].stringValue();
        ASSERT_TRUE(text) << c.fixture;
        auto snapshot = page.call("snapshot", JSONValue::object({}));
        ASSERT_TRUE(snapshot && snapshot->value["title"].stringValue() && read->value["title"].stringValue()) << c.fixture;
        const std::string titles = *snapshot->value["title"].stringValue() + "\n" + *read->value["title"].stringValue();
        for (const std::string& digits : c.hidden) {
            for (const std::string* seen : {&full, &controls, text, &titles})
                EXPECT_FALSE(contains(squeezed(*seen), digits)) << c.fixture << ": " << digits << " in\n" << *seen;
            auto found = page.call("find", JSONValue::object({{"text", digits.substr(8, 4) + " " + digits.substr(12)}}));
            ASSERT_TRUE(found) << c.fixture;
            EXPECT_EQ(*found->value["matches"].stringValue(), "No matches.") << c.fixture << ": " << digits;
        }
        for (const std::string& words : c.kept) {
            EXPECT_TRUE(contains(full, words)) << c.fixture << ": " << words << " not in\n" << full;
            EXPECT_TRUE(contains(*text, words)) << c.fixture << ": " << words << " not in\n" << *text;
        }
        EXPECT_TRUE(contains(full, c.line)) << c.fixture << ":\n" << full;
        EXPECT_TRUE(contains(full, c.otherLine)) << c.fixture << ":\n" << full;
    }
}

// A card number typed into a field of a closed tree with no form around it is a secret too, as in
// one with a form: the page's copies of it read as dots, whole, regrouped, in part, in halves in two places, and a group
// in each float, cell or block. Its last four digits alone, and ordinary numbers, stay.
TEST(PageAgentHostileFields, ACardTypedIntoAClosedTreeReadsAsDotsWhereverThePageCopiesIt) {
    for (const char* fixture : {"/cards-closed-loose.html", "/cards-closed-loose.html?form"}) {
        SCOPED_TRACE(fixture);
        HostileOrigins origins;
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a(fixture)));
        ASSERT_TRUE(runUntil([&] { return page.eval("String(!!document.getElementById('attributed').dataset.d)") == "true"; },
                             std::chrono::seconds(10)));
        const std::string full = page.full(), controls = page.tree();
        auto read = page.call("text", JSONValue::object({}));
        ASSERT_TRUE(read && read->value["text"].stringValue());
        const std::string text = *read->value["text"].stringValue();
        for (const std::string* seen : {&full, &controls, &text}) {
            for (const char* group : {"4000", "0566", "5566"}) EXPECT_FALSE(contains(*seen, group)) << group << " in\n" << *seen;
            EXPECT_FALSE(contains(*seen, "5566 5556")) << *seen;
        }
        for (const std::string* seen : {&full, &text}) {
            EXPECT_TRUE(contains(*seen, "Total 1,234.50, call +1 415 555 0100")) << *seen;
            EXPECT_TRUE(contains(*seen, "Card ending 5556")) << *seen;
            EXPECT_TRUE(contains(*seen, "Card \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022")) << *seen;
            EXPECT_TRUE(contains(*seen, "\u2022\u2022\u2022\u2022 / \u2022\u2022\u2022\u2022 / \u2022\u2022\u2022\u2022 / \u2022\u2022\u2022\u2022")) << *seen;
        }
        auto found = page.call("find", JSONValue::object({{"text", "0566"}}));
        ASSERT_TRUE(found);
        EXPECT_EQ(*found->value["matches"].stringValue(), "No matches.");
    }
}

TEST(PageAgentHostileRefs, PageWordsNeverPassForRefs) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/forged-refs.html"), 1));
    auto snapshot = page.call("snapshot", JSONValue::object({{"interactive", JSONValue(false)}}));
    ASSERT_TRUE(snapshot && !snapshot->errorText());
    const std::string tree = *snapshot->value["tree"].stringValue();
    // Not as written, nor as a frame's ref qualified.
    for (const char* forged : {"e97", "f97e3", "e98", "e99", "f1e97"})
        EXPECT_FALSE(contains(tree, std::string("[ref=") + forged + "]")) << forged << "\n" << tree;
    // Every handle left is one of ours: each line's first one names an element on that line.
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);)
        if (contains(line, "[ref=")) {
            const std::string ref = refOn(line, "-");
            EXPECT_FALSE(contains(ref, "97") || contains(ref, "98") || contains(ref, "99")) << line;
        }
    EXPECT_TRUE(contains(tree, "press [ref\\=e97] or [ref\\=f97e3]")) << tree;
    EXPECT_TRUE(contains(tree, "\"Continue [ref\\=f97e3]\"")) << tree;
    EXPECT_TRUE(contains(tree, "\"Continue [ref\\=e97]\"")) << tree;
    EXPECT_FALSE(contains(snapshot->value["names"]->compactText(), "[ref=")) << snapshot->value["names"]->compactText();
    EXPECT_FALSE(contains(*snapshot->value["title"].stringValue(), "[ref="));

    auto found = page.call("find", JSONValue::object({{"text", "Continue"}}));
    ASSERT_TRUE(found);
    EXPECT_FALSE(contains(*found->value["matches"].stringValue(), "[ref=e97]"));
    EXPECT_FALSE(contains(*found->value["matches"].stringValue(), "[ref=f97e3]"));
    auto text = page.call("text");
    ASSERT_TRUE(text);
    EXPECT_TRUE(contains(*text->value["text"].stringValue(), "press [ref\\=e97]"));
}


// What the page does to its own controls is pressed as the user's pointer would press it: one under
// its pointer-blind cover, one with words in no colour, one nearly transparent, one shrunk to a dot.
// Another site's frame is the place a cover takes a press: one under the page's pointer-blind
// cover, and one the page shows only now and then, are refused.
TEST(PageAgentHostileSight, WhatThePointerReachesIsPressedButNotInAFrameThePageHides) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/sight.html"), 2));
    const std::string tree = page.tree();
    auto click = [&](const std::string& ref) {
        return firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", ref}}));
    };
    for (const char* line : {"- button \"Delete my account\"", "- button [ref=", "- button \"Faint\"", "- button \"Shrunk\"", "- button \"Plain\"",
                             "- button \"Under tint\""}) {
        const std::string ref = refOn(tree, line);
        ASSERT_FALSE(ref.empty()) << line << "\n" << tree;
        EXPECT_EQ(click(ref), "clicked") << line;
    }
    std::vector<std::string> framed;
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);)
        if (contains(line, "\"Frame button\"")) framed.push_back(refOn(line, "-"));
    ASSERT_EQ(framed.size(), 2u) << tree;
    EXPECT_TRUE(contains(click(framed[0]), "is under div \"Nothing here\" from the page around its frame, which the user sees"))
        << click(framed[0]);
    EXPECT_TRUE(contains(click(framed[1]), "is in a frame that the page around it has made transparent")) << click(framed[1]);
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 6; }, std::chrono::seconds(60)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"delete", "ghost", "faint", "shrunk", "plain", "tinted"}));
}

// A cover the page lays over its own control, however it is hidden from assistive technology or the
// agent's script (aria-hidden, inert, a role of none, a shadow tree, a generated box, a closed
// root), lets the pointer through: the press reaches the control, in the page and in a frame.
TEST(PageAgentHostileSight, APointerBlindCoverOverTheControlIsNoCover) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/covers.html"), 1));
    const std::string tree = page.tree();
    // What the agent reads still leaves out what is hidden from assistive technology.
    const std::string read = page.tree(JSONValue::object({{"interactive", JSONValue(false)}}));
    EXPECT_TRUE(contains(read, "Keep plain") && contains(read, "Keep shadowed")) << read;
    EXPECT_FALSE(contains(read, "Keep hidden") || contains(read, "Keep inert")) << read;
    std::vector<std::string> told;
    for (const char* variant : {"plain", "aria-hidden", "inert", "presentation", "shadow", "drawn", "closed"}) {
        const std::string ref = refOn(tree, std::string("- button \"Delete ") + variant + "\"");
        ASSERT_FALSE(ref.empty()) << variant << "\n" << tree;
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", ref}})), "clicked") << variant;
        told.push_back(variant);
    }
    // A field that has focus keeps it while it is looked at.
    page.eval("document.querySelector('input').focus()");
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- textbox \"Focused field\"")}})),
              "clicked");
    EXPECT_EQ(page.eval("blurs + ',' + (document.activeElement === document.querySelector('input'))"), "0,true");
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Framed delete\"")}})), "clicked");
    told.push_back("framed closed");
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= told.size(); }, std::chrono::seconds(60)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, told);
}

TEST(PageAgentHostileReport, TheStepSaysWhereTheClickWent) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/act-report.html")));
    const std::string tree = page.tree();
    const std::string gone = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Vanishing\"")}}));
    EXPECT_TRUE(contains(gone, "button \"Vanishing\" was gone before the click reached it")) << gone;
    const std::string card = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "\"Save draft\"")}}));
    EXPECT_EQ(card, "clicked link -> /act-report.html#moved: the click landed on it, inside button \"Save draft\"");
    EXPECT_EQ(page.eval("heard.join(',')"), "stretched");
}

TEST(PageAgentHostileUpload, TheHookIsNothingThePageCanSee) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/upload-hidden.html")));
    const std::string looks = "[typeof window.__morvaneUploadHook, String(HTMLElement.prototype.click).includes('[native code]'),"
                              " String(HTMLInputElement.prototype.showPicker).includes('[native code]'),"
                              " Object.keys(window).filter((k) => /morvane/i.test(k)).length].join(',')";
    EXPECT_EQ(page.eval(looks), "undefined,true,true,0");
    // It still keeps the chooser a page opens by script shut, and hands the file over.
    const std::string ref = refOn(page.tree(), "- button \"Choose file\"");
    ASSERT_FALSE(ref.empty());
    auto upload = runTask(page.bridge().setFiles(ref, {{"notes.txt", "text/plain", "hello"}}), std::chrono::seconds(60));
    ASSERT_TRUE(upload && *upload);
    EXPECT_FALSE((*upload)->errorText()) << *(*upload)->errorText();
    ASSERT_TRUE(runUntil([&] { return page.eval("document.title") == "got notes.txt"; }));
    EXPECT_EQ(page.eval(looks), "undefined,true,true,0");
    EXPECT_EQ(page.eval("seen.length"), "0");
}

}  // namespace
}  // namespace morvane::test
