#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageSendApprovals.h"
#include "MorvaneCore/Page/PageSendRule.h"
#include "MorvaneCore/Page/PageSendShape.h"

namespace morvane {
namespace {

std::string owned(char* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}
std::string form(const std::string& address, const std::string& entries, const std::string& type = "",
                 const std::string& words = "", const std::string& method = "post") {
    return owned(morvaneSendFormLine(method.c_str(), address.c_str(), type.c_str(), entries.c_str(), words.c_str()));
}
std::string script(const std::string& method, const std::string& address) {
    return owned(morvaneSendScriptLine(method.c_str(), address.c_str()));
}
PageSendShape shape(const std::string& line) { return PageSendShape::parse(line).value_or(PageSendShape{}); }

const std::string pay = "http://shop.example:8080/pay";
const std::string five = "amount=5.00&payee=Basic&card=*4111111111111111";

// One rule decides what a card approved, for the web process's gate and the program's
// approvals alike: a send goes on a card that showed it with the same method, origin and port,
// path and query, encoding and fields with their values in order.
TEST(PageSendRule, ACardApprovesTheSendItShowedWithItsValues) {
    struct Case {
        const char* name;
        std::string sent, shown;
        bool approved;
    };
    const std::string card = form(pay, five);
    for (const auto& c : std::vector<Case>{
             {"the send the card showed", form(pay, five), card, true},
             {"another button's words, the same send", form(pay, five, "", "Pay now"), card, true},
             {"the address's fragment is not sent", form(pay + "#top", five), card, true},
             {"the port the scheme implies", form("https://a.example:443/p", "x=1"), form("https://a.example/p", "x=1"), true},
             {"the user named in the address", form("http://me@shop.example:8080/pay", five), card, true},
             {"the amount changed after the card", form(pay, "amount=499.00&payee=Basic&card=*4111111111111111"), card, false},
             {"the payee changed", form(pay, "amount=5.00&payee=Other&card=*4111111111111111"), card, false},
             {"the card number changed", form(pay, "amount=5.00&payee=Basic&card=*4000000000000002"), card, false},
             {"a field more", form(pay, five + "&tip=494.00"), card, false},
             {"a field fewer", form(pay, "amount=5.00&payee=Basic"), card, false},
             {"the fields in another order", form(pay, "payee=Basic&amount=5.00&card=*4111111111111111"), card, false},
             {"the same field twice", form(pay, five + "&amount=499.00"), card, false},
             {"the query changed", form(pay + "?amount=499.00", five), card, false},
             {"another port", form("http://shop.example:9090/pay", five), card, false},
             {"another scheme", form("https://shop.example:8080/pay", five), card, false},
             {"another path", form("http://shop.example:8080/pay/", five), card, false},
             {"as plain text", form(pay, five, "text/plain"), card, false},
             {"as multipart", form(pay, five, "multipart/form-data; boundary=x"), card, false},
             {"another method", form(pay, five, "", "", "put"), card, false},
             {"a script's send to a form's address", script("POST", pay), card, false},
             {"a script's send the card showed", script("POST", pay), script("POST", pay), true},
             {"a script's send elsewhere", script("POST", pay + "?x"), script("POST", pay), false},
             {"a socket's message is no script's POST", script("SOCKET", "ws://shop.example:8080/live"),
              script("POST", "http://shop.example:8080/live"), false},
             {"a batch lets each send choose its values", form(pay, "amount=7.00&payee=X&card=*4000000000000002"),
              PageSendShape::anyValues(card), true},
             {"but not other fields", form(pay, "amount=7.00&payee=X"), PageSendShape::anyValues(card), false},
             {"a send is never any values", PageSendShape::anyValues(card), card, false},
             {"a broken line approves nothing", form(pay, five), "POST\tshop.example\t/pay\tamount", false},
             {"a broken line is not approved", "POST\thttp://shop.example:8080\t/pay", card, false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bool(morvaneSendShown(c.sent.c_str(), c.shown.c_str())), c.approved);
        // The program's side asks the same rule, and so do its approvals.
        const auto sent = PageSendShape::parse(c.sent);
        const auto shown = PageSendShape::parse(c.shown);
        EXPECT_EQ(sent && shown && sent->within(*shown), c.approved);
        if (sent && shown) EXPECT_EQ(!PageSendShape::differs(*sent, {*shown}), c.approved);
        PageSendApprovals approvals;
        const UUID tab = UUID::random();
        approvals.approve(tab, "shop.example", 0, {script("POST", "http://else.example/")});
        approvals.approve(tab, "shop.example", 0, {c.shown});
        approvals.spend(tab, "shop.example", 1, {c.sent}, false);
        // The send went on the card that showed it, else on the first with sends left.
        ASSERT_EQ(approvals.drawn(tab, "shop.example").size(), 1u);
        EXPECT_EQ(approvals.drawn(tab, "shop.example").front().shows.front() == c.shown, !c.approved);
    }
}

// What a page names its fields and aims its forms at cannot break the line or reach past it.
TEST(PageSendRule, TheLineHoldsWhatThePageWroteAsTextThatCannotSplitIt) {
    struct Case {
        const char* name;
        std::string address;
        std::string origin, target;
    };
    for (const auto& c : std::vector<Case>{
             {"a path GLib cannot parse", "http://a.example:81/x%zz", "http://a.example:81", "/x%zz"},
             {"a NUL's escape", "http://a.example/x%00y", "http://a.example:80", "/x%00y"},
             {"a tab's escape", "http://a.example/x%09y", "http://a.example:80", "/x%09y"},
             {"a raw tab and line break", "http://a.example/x\ty\nz", "http://a.example:80", "/x%09y%0Az"},
             {"no path", "https://A.Example", "https://a.example:443", "/"},
             {"a query and no path", "https://a.example?q=1", "https://a.example:443", "/?q=1"},
             {"an address with a port and user", "http://u:p@[::1]:8080/p?q", "http://[::1]:8080", "/p?q"},
             {"a blob", "blob:http://a.example/1", "blob:", "http://a.example/1"},
             {"no scheme", "/relative", "", "/relative"},
         }) {
        SCOPED_TRACE(c.name);
        for (const std::string& line : {form(c.address, "a=1"), script("POST", c.address)}) {
            ASSERT_TRUE(morvaneSendIsLine(line.c_str())) << line;
            const auto read = PageSendShape::parse(line);
            ASSERT_TRUE(read) << line;
            EXPECT_EQ(read->origin, c.origin);
            EXPECT_EQ(read->target, c.target);
            EXPECT_TRUE(read->within(*read));
        }
    }
    // Every field is counted and digested; a card keeps the first, each cut.
    std::string entries;
    for (int i = 0; i < 4000; ++i) entries += (i ? "&" : "") + std::string(200, 'n') + std::to_string(i) + "=%09%00";
    const std::string line = form(pay, entries);
    EXPECT_LT(line.size(), std::size_t{MORVANE_SEND_SHOWN_AT_MOST} * 2 * (MORVANE_SEND_PART_AT_MOST + 16) + 400);
    const auto read = PageSendShape::parse(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count, 4000u);
    EXPECT_EQ(read->fields.size(), std::size_t{MORVANE_SEND_SHOWN_AT_MOST});
    EXPECT_FALSE(read->within(shape(form(pay, entries + "&x=1"))));
    EXPECT_FALSE(shape(form(pay, entries.substr(0, entries.size() - 1) + "1")).within(*read));
}

// The card and the answers show names and values quoted, escaped and bounded, as the program's
// own words around them.
TEST(PageSendShape, ShowsEachFieldQuotedEscapedAndBounded) {
    struct Case {
        const char* name;
        std::string line;
        std::string described;
    };
    for (const auto& c : std::vector<Case>{
             {"values, a secret and the button",
              form(pay + "?plan=basic", five, "", "Pay%205%20EUR"),
              "a POST to http://shop.example:8080/pay?plan=basic, sent by \"Pay 5 EUR\", with the fields \"amount\" = "
              "\"5.00\", \"payee\" = \"Basic\", \"card\" = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             {"plain text lines", form(pay, "note=a%0D%0Aamount%3D499", "text/plain"),
              "a POST to http://shop.example:8080/pay as plain text, each field a line of its own, with the field "
              "\"note\" = \"a\\r\\namount=499\""},
             {"a name with direction marks and a NUL", form(pay, "a%E2%80%AEb%00c=%22x%22&next=1"),
              "a POST to http://shop.example:8080/pay, with the fields \"a\\u{202E}b\\u{0000}c\" = \"\\\"x\\\"\", "
              "\"next\" = \"1\""},
             {"a file", form(pay, "doc=!cv.pdf&none=!", "multipart/form-data"),
              "a POST to http://shop.example:8080/pay as multipart form data, with the fields \"doc\" = the file "
              "\"cv.pdf\", \"none\" = no file"},
             {"no fields", form(pay, ""), "a POST to http://shop.example:8080/pay, with no fields"},
             {"a script's", script("POST", pay), "a POST to http://shop.example:8080/pay from a script (its fields are not read)"},
             {"a socket's", script("SOCKET", "ws://shop.example:8080/live"),
              "a message over its WebSocket to ws://shop.example:8080/live"},
             {"a broken byte", form(pay, "a=%FF"), "a POST to http://shop.example:8080/pay, with the field \"a\" = \"\\xFF\""},
         }) {
        EXPECT_EQ(shape(c.line).described(), c.described) << c.name;
    }
    std::string many;
    for (int i = 0; i < 4000; ++i) many += (i ? "&" : "") + std::string(200, 'n') + "=1";
    const std::string text = shape(form(pay, many)).described();
    EXPECT_LT(text.size(), 2500u);
    EXPECT_NE(text.find("and 3,980 more fields"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(80, 'n') + "\u2026\""), std::string::npos);
}

TEST(PageSendShape, SaysWhatSetsASendApartFromWhatTheCardShowed) {
    const std::vector<PageSendShape> card = {shape(form(pay, five))};
    struct Case {
        std::string sent;
        std::optional<std::string> differs;
    };
    for (const auto& c : std::vector<Case>{
             {form(pay, five), std::nullopt},
             {form(pay, "amount=499.00&payee=Basic&card=*4111111111111111"),
              "its field \"amount\" is \"499.00\", where the card showed \"5.00\""},
             {form(pay, "amount=5.00&payee=Basic&card=*4000000000000002"), "its values are not those the card showed"},
             {form("http://shop.example:9090/pay", five),
              "it goes to http://shop.example:9090/pay, where the card showed http://shop.example:8080/pay"},
             {form(pay + "?amount=499.00", five),
              "it goes to http://shop.example:8080/pay?amount=499.00, where the card showed http://shop.example:8080/pay"},
             {form(pay, five, "text/plain"),
              "it is sent as plain text, each field a line of its own, where the card showed a form sent as a form"},
             {form(pay, "amount=5.00"),
              "it has the field \"amount\" = \"5.00\", where the card showed the fields \"amount\" = \"5.00\", \"payee\" "
              "= \"Basic\", \"card\" = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             {script("POST", pay), "it is a script's send, whose fields are not read, where the card showed a form with "
                                   "the fields \"amount\" = \"5.00\", \"payee\" = \"Basic\", \"card\" = "
                                   "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
         })
        EXPECT_EQ(PageSendShape::differs(shape(c.sent), card), c.differs) << c.sent;
    EXPECT_EQ(PageSendShape::differs(shape(form(pay, five)), {}), "the card showed no send");
}

TEST(PageSendShape, TheCardShowsWhatTheProgramRead) {
    EXPECT_EQ(PageSendShape::cardReading({shape(form("http://news.example/subscribe", "email=a%40b.example"))}, false),
              "The forms on this page, as Morvane reads them: a POST to http://news.example:80/subscribe, with the field "
              "\"email\" = \"a@b.example\". Approving lets only this go, with these values or what the agent types into "
              "it. A send made by the page's own script cannot be read, so no card can show it: approving also lets one "
              "such send go, whatever it carries.");
    EXPECT_EQ(PageSendShape::cardReading({shape(script("POST", "https://a.example/api")),
                                          shape(script("SOCKET", "wss://a.example/live"))},
                                         true),
              "What the page tried to send, as Morvane read it: a POST to https://a.example:443/api from a script (its "
              "fields are not read); a message over its WebSocket to wss://a.example:443/live. Approving lets only this "
              "go, with these values.");
    EXPECT_NE(PageSendShape::cardReading({}, false).find("no form on this page that posts"), std::string::npos);
    EXPECT_NE(PageSendShape::cardReading({shape(form(pay, five)), shape(form(pay, "amount=499.00"))}, false, true)
                  .find("Pick the form this approval lets go"),
              std::string::npos);
}

// An approval whose card had no send to show lets any send of the step go but a socket's
// message, which a page writes by itself.
TEST(PageSendRule, NoCardLetsASocketsMessageGo) {
    EXPECT_TRUE(morvaneSendGoesUnshown(script("POST", pay).c_str()));
    EXPECT_TRUE(morvaneSendGoesUnshown(form(pay, five).c_str()));
    EXPECT_FALSE(morvaneSendGoesUnshown(script("SOCKET", "ws://shop.example:8080/live").c_str()));
    EXPECT_FALSE(morvaneSendGoesUnshown("not a line"));
}

// An approval of a page's forms also holds one send whose fields are not read, which no card can
// show: a script's send goes on it, never a form with other values, nor a socket's message; and
// no send's line is it.
TEST(PageSendRule, AnApprovalOfFormsLetsOneScriptsSendGo) {
    const std::string scripts = PageSendShape::anyScript();
    EXPECT_TRUE(PageSendShape::isAnyScript(scripts));
    EXPECT_TRUE(morvaneSendIsLine(scripts.c_str()));
    EXPECT_TRUE(morvaneSendShown(script("POST", pay).c_str(), scripts.c_str()));
    EXPECT_TRUE(morvaneSendShown(script("PUT", "https://pay.other.example/charge").c_str(), scripts.c_str()));
    EXPECT_FALSE(morvaneSendShown(form(pay, five).c_str(), scripts.c_str()));
    EXPECT_FALSE(morvaneSendShown(script("SOCKET", "ws://shop.example:8080/live").c_str(), scripts.c_str()));
    EXPECT_FALSE(morvaneSendShown(scripts.c_str(), scripts.c_str()));
    EXPECT_FALSE(morvaneSendShown(scripts.c_str(), script("POST", pay).c_str()));
    for (const auto& line : {script("*", "*"), form("*", "*"), script("POST", pay)}) EXPECT_FALSE(PageSendShape::isAnyScript(line)) << line;
    // The approvals spend it as the gate lets the send go.
    const UUID tab = UUID::random();
    PageSendApprovals approvals;
    approvals.approve(tab, "shop.example", 0, {form(pay, five), scripts});
    approvals.approve(tab, "shop.example", 0, {form(pay, five)});
    EXPECT_EQ(approvals.draw(tab, "shop.example"), 2);
    approvals.spend(tab, "shop.example", 1, {script("POST", pay)}, false);
    ASSERT_EQ(approvals.grants.size(), 1u);
    EXPECT_EQ(approvals.grants.front().shows, std::vector<std::string>{form(pay, five)});
}

TEST(PageSendApprovals, AGrantIsForWhatItsCardShowed) {
    const UUID tab = UUID::random();
    const std::string news = form("http://news.example/subscribe", "email=a%40b.example");
    const std::string login = form("http://news.example/login", "user=a");
    PageSendApprovals approvals;
    approvals.approve(tab, "news.example", 0, {news});
    approvals.approve(tab, "news.example", 2, {news, login});
    EXPECT_EQ(approvals.draw(tab, "news.example"), 3);
    EXPECT_EQ(approvals.shows(tab, "news.example"), (std::vector<std::string>{news, login}));
    EXPECT_TRUE(approvals.shows(tab, "other.example").empty());
    // One whose card showed nothing leaves the sends unbound, as before.
    approvals.approve(tab, "news.example");
    EXPECT_TRUE(approvals.shows(tab, "news.example").empty());
    approvals.lapse();
    EXPECT_TRUE(approvals.shows(tab, "news.example").empty());
}

}  // namespace
}  // namespace morvane
