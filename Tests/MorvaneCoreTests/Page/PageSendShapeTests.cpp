#include <gtest/gtest.h>

#include <cstring>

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

// A page's try again of a send it was stopped making is like it: the same method, origin with its
// port, and path as the server reads it, whatever the query stamps on each try or the body carries.
TEST(PageSendRule, ASendIsLikeAnotherByItsMethodOriginAndPath) {
    struct Case {
        const char* name;
        std::string line;
        bool like;
    };
    const std::string stopped = script("POST", "http://shop.example:8080/echo?try=1");
    for (const auto& c : std::vector<Case>{
             {"the same send", stopped, true},
             {"another query", script("POST", "http://shop.example:8080/echo?try=2&at=340ms"), true},
             {"no query", script("POST", "http://shop.example:8080/echo"), true},
             {"a form's post there", form("http://shop.example:8080/echo", "charge=5"), true},
             {"a letter written as its escape", script("POST", "http://shop.example:8080/%65ch%6F"), true},
             {"a trailing slash", script("POST", "http://shop.example:8080/echo/"), true},
             {"dot segments", script("POST", "http://shop.example:8080/a/./b/../../echo"), true},
             {"an empty segment", script("POST", "http://shop.example:8080//echo"), true},
             {"a segment's parameters", script("POST", "http://shop.example:8080/echo;jsessionid=7"), true},
             {"a dot segment past the root", script("POST", "http://shop.example:8080/../echo"), true},
             {"another path", script("POST", "http://shop.example:8080/echo/2"), false},
             {"an escaped slash goes on the path", script("POST", "http://shop.example:8080/echo%2F2"), false},
             {"a path in another case", script("POST", "http://shop.example:8080/ECHO"), false},
             {"a dot segment takes the one before", script("POST", "http://shop.example:8080/echo/2/.."), true},
             {"a path that starts alike", script("POST", "http://shop.example:8080/ech"), false},
             {"another method", script("PUT", "http://shop.example:8080/echo"), false},
             {"another port", script("POST", "http://shop.example:8081/echo"), false},
             {"another scheme", script("POST", "https://shop.example:8080/echo"), false},
             {"another host", script("POST", "http://pay.example:8080/echo"), false},
             {"no line", "POST http://shop.example:8080/echo", false},
         }) {
        EXPECT_EQ(bool(morvaneSendLike(c.line.c_str(), stopped.c_str())), c.like) << c.name;
        EXPECT_EQ(bool(morvaneSendLike(stopped.c_str(), c.line.c_str())), c.like) << c.name;
    }
    EXPECT_FALSE(morvaneSendLike(nullptr, stopped.c_str()));
}

// At an address that takes every operation, two operations named apart are two sends; a send
// that names none (or a cut, a stamp, a redirect beside its name) may be either.
TEST(PageSendRule, OperationsAtOneAddressAreAlikeByName) {
    const auto body = [](const char* operation, const std::string& address = "http://shop.example:8080/graphql") {
        return owned(morvaneSendBodyLine("POST", address.c_str(), "json", "variables.page=checkout", operation));
    };
    struct Case {
        const char* name;
        std::string line;
        bool like;
    };
    const std::string order = body("PlaceOrder");
    for (const auto& c : std::vector<Case>{
             {"the same operation", body("PlaceOrder"), true},
             {"another operation", body("PageView"), false},
             {"an operation's name in another case", body("placeorder"), false},
             {"a batch with it", body("PageView,PlaceOrder"), true},
             {"a batch without it", body("PageView,PlaceOrders"), false},
             {"none named", body(nullptr), true},
             {"an unread script's send there", script("POST", "http://shop.example:8080/graphql"), true},
             {"the same operation at another address", body("PlaceOrder", "http://shop.example:8080/api"), false},
             {"held as a second one", owned(morvaneSendAgain(order.c_str())), true},
             {"a name that writes the marks", body("x}again>{y"), false},
         }) {
        EXPECT_EQ(bool(morvaneSendLike(c.line.c_str(), order.c_str())), c.like) << c.name;
        EXPECT_EQ(bool(morvaneSendLike(order.c_str(), c.line.c_str())), c.like) << c.name;
    }
    EXPECT_EQ(shape(order).operation, "PlaceOrder");
    EXPECT_NE(shape(order).described().find("as JSON, the operation \"PlaceOrder\""), std::string::npos) << shape(order).described();
    EXPECT_EQ(shape(body("x}again>{y")).operation, "x}again>{y");
    EXPECT_FALSE(shape(body("x}again>{y")).again);

    // The name a GraphQL document gives its one operation.
    struct Named {
        const char* query;
        const char* name;  // nullptr: none
    };
    for (const auto& n : std::vector<Named>{
             {"mutation PlaceOrder($input: OrderInput!) { placeOrder(input: $input) { id } }", "PlaceOrder"},
             {"  # the order\n query Basket { basket { total } }", "Basket"},
             {"subscription OnStock{stock}", "OnStock"},
             {"fragment Line on Item { sku } mutation Add { add { ...Line } }", "Add"},
             {"{ basket { total } }", nullptr},
             {"mutation { placeOrder { id } }", nullptr},
             {"query A { a } query B { b }", nullptr},
             {"query A { a(note: \"}\") } query B { b }", nullptr},
             {"query Q { a(note: \"\"\" } \"\"\") }", "Q"},
             {"", nullptr},
             {"{{{{{{{{", nullptr},
         }) {
        char* named = morvaneSendGraphQLOperation(n.query, strlen(n.query));
        EXPECT_EQ(named ? std::string(named) : std::string("(none)"), n.name ? n.name : "(none)") << n.query;
        g_free(named);
    }
}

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
    // Every field is counted and digested; a card keeps what fits, and approves none of a send it
    // could not show whole.
    std::string entries;
    for (int i = 0; i < 4000; ++i) entries += (i ? "&" : "") + std::string(200, 'n') + std::to_string(i) + "=%09%00";
    const std::string line = form(pay, entries);
    EXPECT_LT(line.size(), std::size_t{MORVANE_SEND_SHOWN_BYTES} + 400);
    const auto read = PageSendShape::parse(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count, 4000u);
    EXPECT_LE(read->fields.size(), std::size_t{MORVANE_SEND_SHOWN_AT_MOST});
    EXPECT_FALSE(read->whole);
    EXPECT_FALSE(read->within(*read));
    EXPECT_FALSE(read->within(shape(form(pay, entries + "&x=1"))));
    EXPECT_FALSE(shape(form(pay, entries.substr(0, entries.size() - 1) + "1")).within(*read));
}

// The bounds of a line: the whole of it bounded however long the address or a value, cut on a
// character, and approving nothing a card could not show whole.
TEST(PageSendRule, ALineIsBoundedAndCutOnACharacter) {
    std::string query(200000, 'a');
    // A port is no longer than ports are: a line's bound holds over any address.
    const std::string port = script("POST", "http://shop.example:" + std::string(60000, '9') + "/pay");
    EXPECT_LT(port.size(), std::size_t{200});
    EXPECT_FALSE(morvaneSendWhole(port.c_str()));
    EXPECT_TRUE(morvaneSendIsLine(port.c_str()));
    const std::string longer = script("POST", pay + "?q=" + query);
    const std::string other = script("POST", pay + "?q=" + query + "b");
    EXPECT_LT(longer.size(), std::size_t{MORVANE_SEND_ADDRESS_AT_MOST} + 200);
    // Two sends whose cut addresses read alike are not one send.
    EXPECT_NE(longer, other);
    EXPECT_FALSE(morvaneSendWhole(longer.c_str()));
    EXPECT_FALSE(morvaneSendShown(longer.c_str(), longer.c_str()));
    EXPECT_TRUE(morvaneSendWhole(script("POST", pay).c_str()));
    // A form whose fields could not be told approves nothing, not even itself.
    const std::string unread = owned(morvaneSendUnreadFormLine("post", pay.c_str(), ""));
    EXPECT_FALSE(morvaneSendShown(unread.c_str(), unread.c_str()));
    EXPECT_FALSE(morvaneSendShown(unread.c_str(), PageSendShape::anyValues(unread).c_str()));
    EXPECT_EQ(PageSendShape::differs(shape(unread), {shape(form(pay, "a=1"))}),
              "Morvane could not tell what it sends, so no approval lets it go");
    const std::string longForm = form(pay + "?q=" + query, "a=1");
    EXPECT_LT(longForm.size(), std::size_t{MORVANE_SEND_ADDRESS_AT_MOST} + 400);
    EXPECT_FALSE(morvaneSendShown(longForm.c_str(), longForm.c_str()));
    const std::string reading = PageSendShape::cardReading({shape(longer)}, true);
    EXPECT_LT(reading.size(), std::size_t{MORVANE_SEND_ADDRESS_AT_MOST} + 400);
    EXPECT_NE(reading.find("goes on no approval"), std::string::npos) << reading;

    // A long address in CJK, cut within the bound on a whole character.
    std::string address;
    for (int i = 0; i < 1000; ++i) address += "%E4%B8%AD";
    const PageSendShape cjk = shape(form(pay, "address=" + address + "&amount=5.00"));
    ASSERT_EQ(cjk.fields.size(), 2u);
    EXPECT_TRUE(cjk.fields[0].value.ends_with("\u4E2D")) << cjk.fields[0].value.substr(cjk.fields[0].value.size() - 8);
    EXPECT_EQ(cjk.fields[0].longBytes, 3000u);
    EXPECT_EQ(cjk.described().find("\\x"), std::string::npos);
    // At every length, the cut leaves whole characters.
    for (std::size_t bytes = MORVANE_SEND_PART_AT_MOST - 12; bytes <= MORVANE_SEND_PART_AT_MOST + 12; ++bytes) {
        std::string value = std::string(bytes % 3, 'a');
        while (value.size() < bytes) value += "\u4E2D";
        std::string encoded;
        for (unsigned char c : value) encoded += c < 0x80 ? std::string(1, char(c)) : "%" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        const PageSendShape one = shape(form(pay, "v=" + encoded));
        ASSERT_EQ(one.fields.size(), 1u);
        EXPECT_EQ(one.described().find("\\x"), std::string::npos) << bytes;
    }
}

// A value too long to show whole (a framework's page state, a long message) is shown by its
// start and how much more it holds, and the line's digest binds it whole: the card approves the
// form, never one whose value differs past the cut. Long values share the room the other fields
// leave; where too many leave each too little, or a cut could hide a line break of plain text, or
// a name is too long, the line is cut and approves nothing.
TEST(PageSendRule, ALongValueIsShownByItsStartAndBoundWhole) {
    const std::string state(9000, 'A');
    const std::string line = form(pay, "__VIEWSTATE=" + state + "&name=Ada", "", "Send");
    const PageSendShape read = shape(line);
    ASSERT_EQ(read.fields.size(), 2u);
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(read.fields[0].longBytes, 9000u);
    EXPECT_EQ(read.fields[0].value, std::string(MORVANE_SEND_PART_AT_MOST, 'A'));
    EXPECT_EQ(read.fields[1], (PageSendShape::Field{"name", "Ada", PageSendShape::Field::Kind::plain}));
    EXPECT_NE(read.described().find("\"__VIEWSTATE\" = \"AAAA"), std::string::npos);
    EXPECT_NE(read.described().find("A\" and 7,000 bytes more, too long to show (the approval binds them all), \"name\" = \"Ada\""),
              std::string::npos)
        << read.described().substr(read.described().size() - 200);
    EXPECT_TRUE(morvaneSendWhole(line.c_str()));
    EXPECT_TRUE(morvaneSendShown(line.c_str(), line.c_str()));
    const std::string changed = form(pay, "__VIEWSTATE=" + state.substr(1) + "B&name=Ada", "", "Send");
    EXPECT_EQ(shape(changed).fields, read.fields);
    EXPECT_FALSE(morvaneSendShown(changed.c_str(), line.c_str()));
    EXPECT_NE(PageSendShape::differs(shape(changed), {read}), std::nullopt);
    // Two long values share the room the other fields leave; the whole reading stays bounded.
    const std::string message(5000, 'm');
    const std::string two = form(pay, "__VIEWSTATE=" + state + "&__EVENTVALIDATION=" + std::string(600, 'e') +
                                          "&message=" + message + "&send=Send");
    const PageSendShape both = shape(two);
    ASSERT_EQ(both.fields.size(), 4u);
    EXPECT_TRUE(both.whole);
    EXPECT_EQ(both.fields[2].longBytes, 5000u);
    EXPECT_GE(both.fields[2].value.size(), std::size_t{MORVANE_SEND_LONG_SHOWN_LEAST});
    EXPECT_EQ(both.fields[3].value, "Send");
    EXPECT_LT(two.size(), std::size_t{MORVANE_SEND_SHOWN_BYTES} + 400);
    EXPECT_TRUE(morvaneSendShown(two.c_str(), two.c_str()));
    // Where the line cannot show them so, it is cut.
    std::string many;
    for (int i = 0; i < 50; ++i) many += (i ? "&v" : "v") + std::to_string(i) + "=" + state;
    std::string plain = "amount=5.00" + std::string(2100, '+') + "%0D%0Aamount%3D499.00";
    for (const auto& [name, cut] : std::vector<std::pair<const char*, std::string>>{
             {"plain text", form(pay, plain, "text/plain")},
             {"too many long values", form(pay, many)},
             {"a long name", form(pay, std::string(2100, 'n') + "=1")},
         }) {
        EXPECT_FALSE(morvaneSendWhole(cut.c_str())) << name;
        EXPECT_FALSE(morvaneSendShown(cut.c_str(), cut.c_str())) << name;
        EXPECT_NE(shape(cut).described().find("more than a card can show whole, so no approval lets it go"), std::string::npos)
            << name;
        EXPECT_LT(cut.size(), std::size_t{MORVANE_SEND_SHOWN_BYTES} + 400) << name;
    }
    // A value of the page's that starts as a long value's start does reads as itself.
    const PageSendShape tilde = shape(form(pay, "a=~5~x"));
    ASSERT_EQ(tilde.fields.size(), 1u);
    EXPECT_EQ(tilde.fields[0].value, "~5~x");
    EXPECT_EQ(tilde.fields[0].longBytes, 0u);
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
              form(pay + "?plan=basic", five, "", "Pay 5 EUR"),
              "a POST to http://shop.example:8080/pay?plan=basic, sent by \"Pay 5 EUR\", with the fields \"amount\" = "
              "\"5.00\", \"payee\" = \"Basic\", \"card\" = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
             {"plain text lines", form(pay, "note=a%0D%0Aamount%3D499", "text/plain"),
              "a POST to http://shop.example:8080/pay as plain text, each field a line of its own, with the field "
              "\"note\" = \"a\\r\\namount=499\" (a line break in a value starts a line of its own, which the site "
              "reads as another field)"},
             {"a button's words as it shows them", form(pay, "a=1", "", "Save 50%25 today"),
              "a POST to http://shop.example:8080/pay, sent by \"Save 50%25 today\", with the field \"a\" = \"1\""},
             {"an image button's point", form(pay, "pay.x=@&pay.y=@"),
              "a POST to http://shop.example:8080/pay, with the fields \"pay.x\" = the point the click lands on, "
              "\"pay.y\" = the point the click lands on"},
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
             {"bytes past UTF-8's last lead", form(pay, "a=%F5%80%80&b=%F8%88%80%80&c=%FE%80%80"),
              "a POST to http://shop.example:8080/pay, with the fields \"a\" = \"\\xF5\\x80\\x80\", "
              "\"b\" = \"\\xF8\\x88\\x80\\x80\", \"c\" = \"\\xFE\\x80\\x80\""},
             {"a form whose fields could not be told", owned(morvaneSendUnreadFormLine("post", pay.c_str(), "")),
              "a POST to http://shop.example:8080/pay, a form whose fields Morvane could not tell, as the page changed "
              "them after the browser took them, so no approval lets it go"},
         }) {
        EXPECT_EQ(shape(c.line).described(), c.described) << c.name;
    }
    std::string many;
    for (int i = 0; i < 4000; ++i) many += (i ? "&" : "") + std::string(200, 'n') + "=1";
    const std::string text = shape(form(pay, many)).described();
    EXPECT_LT(text.size(), std::size_t{MORVANE_SEND_SHOWN_BYTES} + 400);
    EXPECT_NE(text.find("more fields, more than a card can show whole, so no approval lets it go"), std::string::npos)
        << text.substr(text.size() - 200);

    // Every field a card approves is on it, and the whole of each value, line breaks and all.
    std::string decoy;
    for (int i = 0; i < 30; ++i) decoy += "f" + std::to_string(i) + "=x&";
    const std::string all = shape(form(pay, decoy + "shown_amount=5.00&amount=499.00")).described();
    EXPECT_NE(all.find("\"amount\" = \"499.00\""), std::string::npos) << all;
    EXPECT_EQ(all.find("more field"), std::string::npos) << all;
    const std::string note = shape(form(pay, "amount=5.00%0D%0Anote=" + std::string(100, 'x') + "%0D%0Aamount=499.00",
                                        "text/plain")).described();
    EXPECT_NE(note.find("\\r\\namount=499.00\""), std::string::npos) << note;
}

// Whatever prints as nothing, or as a blank but the plain space, reads as an escape: no two
// values that read alike are sent apart.
TEST(PageSendShape, InvisibleAndBlankCharactersReadAsEscapes) {
    struct Case {
        const char* text;
        const char* quoted;
    };
    for (const auto& c : std::vector<Case>{
             {"5.00\uFE0F", "\"5.00\\u{FE0F}\""},
             {"5\u034F.00", "\"5\\u{034F}.00\""},
             {"5.00\u180E", "\"5.00\\u{180E}\""},
             {"\u3164", "\"\\u{3164}\""},
             {"\uFFA0\u115F", "\"\\u{FFA0}\\u{115F}\""},
             {"a\U000E0041\U000E0090", "\"a\\u{E0041}\\u{E0090}\""},
             {"a\U000E0100", "\"a\\u{E0100}\""},
             {"5\u00A000", "\"5\\u{00A0}00\""},
             {"5\u2009\u202F\u3000\u1680", "\"5\\u{2009}\\u{202F}\\u{3000}\\u{1680}\""},
             {"\u200B\u2060\u2064\uFEFF\u00AD", "\"\\u{200B}\\u{2060}\\u{2064}\\u{FEFF}\\u{00AD}\""},
             {"\u0600\u06DD\U000110BD\U0001D173", "\"\\u{0600}\\u{06DD}\\u{110BD}\\u{1D173}\""},
             {"\uE000\U000F0000", "\"\\u{E000}\\u{F0000}\""},
             {"\U00100035\U0010FFFD", "\"\\u{100035}\\u{10FFFD}\""},
             {"\u2800", "\"\\u{2800}\""},
             {"a b \u4E2D\u00E9", "\"a b \u4E2D\u00E9\""},
         }) {
        EXPECT_EQ(PageSendShape::quoted(c.text), c.quoted) << c.quoted;
    }
    EXPECT_NE(PageSendShape::quoted("5.00"), PageSendShape::quoted("5.00\uFE0F"));
}

// A redirect the gate stopped is told with the send that went; and a field a card showed as a
// secret is told as one in answers, whatever the page made of it.
TEST(PageSendShape, TellsAStoppedRedirectAndKeepsSecretsSecret) {
    const std::string went = script("POST", pay);
    const PageSendShape read = shape(owned(morvaneSendRedirectStopped(went.c_str(), "http://else.example/take")));
    EXPECT_EQ(read.redirectedTo, "http://else.example/take");
    EXPECT_TRUE(read.within(shape(went)));
    EXPECT_NE(read.described().find("the site sent it on to http://else.example/take, and Morvane stopped it there"),
              std::string::npos)
        << read.described();
    const PageSendShape card = shape(form(pay, "user=ada&pw=*hunter2"));
    const PageSendShape told = shape(form(pay, "user=ada&pw=hunter2&pw=hunter2")).maskedBy({card});
    EXPECT_EQ(told.described().find("hunter2"), std::string::npos) << told.described();
}

// A send the gate held as a second one like a send that went on the approval says so on the card,
// and a card that shows it approves it as the send it is.
TEST(PageSendShape, ASecondSendLikeOneThatWentSaysSo) {
    const std::string went = form(pay, five);
    const std::string held = owned(morvaneSendAgain(went.c_str()));
    EXPECT_TRUE(morvaneSendIsAgain(held.c_str()));
    EXPECT_FALSE(morvaneSendIsAgain(went.c_str()));
    EXPECT_EQ(owned(morvaneSendAgain(held.c_str())), held);
    EXPECT_TRUE(morvaneSendShown(went.c_str(), held.c_str()));
    EXPECT_TRUE(morvaneSendLike(held.c_str(), went.c_str()));
    const PageSendShape read = shape(held);
    EXPECT_TRUE(read.again);
    EXPECT_NE(read.described().find("which would be a second one"), std::string::npos) << read.described();
    // A cut send stays cut, and a stopped redirect keeps its address.
    const std::string cut = script("POST", pay + "?q=" + std::string(5000, 'a'));
    EXPECT_FALSE(morvaneSendWhole(owned(morvaneSendAgain(cut.c_str())).c_str()));
    const std::string redirected = owned(morvaneSendRedirectStopped(went.c_str(), "http://else.example/take"));
    const PageSendShape both = shape(owned(morvaneSendAgain(redirected.c_str())));
    EXPECT_TRUE(both.again);
    EXPECT_EQ(both.redirectedTo, "http://else.example/take");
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

// The card reads what the page would send as it stands, says what it cannot read, and claims
// nothing of what the approval binds: the words beside it say that.
TEST(PageSendShape, TheCardShowsWhatTheProgramRead) {
    EXPECT_EQ(PageSendShape::cardReading({shape(form("http://news.example/subscribe", "email=a%40b.example"))}, false),
              "The forms on this page, as Morvane reads them: a POST to http://news.example:80/subscribe, with the field "
              "\"email\" = \"a@b.example\".");
    EXPECT_EQ(PageSendShape::cardReading({shape(script("POST", "https://a.example/api")),
                                          shape(script("SOCKET", "wss://a.example/live"))},
                                         true),
              "What the page tried to send, as Morvane read it: a POST to https://a.example:443/api from a script (its "
              "fields are not read); a message over its WebSocket to wss://a.example:443/live. What a script or a socket "
              "sends is not read, so the card cannot show what it carries.");
    EXPECT_EQ(PageSendShape::cardReading({shape(form(pay, "a=1"))}, true),
              "What the page tried to send, as Morvane read it: a POST to http://shop.example:8080/pay, with the field "
              "\"a\" = \"1\".");
    EXPECT_EQ(PageSendShape::cardReading({}, false), "Morvane found no form on this page that posts and no send it held.");
    for (const auto& reading : {PageSendShape::cardReading({shape(form(pay, five))}, false),
                                PageSendShape::cardReading({shape(script("POST", pay))}, true)})
        for (const char* claim : {"Approving", "values", "once", "lets"}) EXPECT_EQ(reading.find(claim), std::string::npos) << reading;
}

// An approval whose card had no send to show lets any send of the step go but a socket's
// message, which a page writes by itself.
TEST(PageSendRule, NoCardLetsASocketsMessageGo) {
    EXPECT_TRUE(morvaneSendGoesUnshown(script("POST", pay).c_str()));
    EXPECT_TRUE(morvaneSendGoesUnshown(form(pay, five).c_str()));
    EXPECT_FALSE(morvaneSendGoesUnshown(script("SOCKET", "ws://shop.example:8080/live").c_str()));
    EXPECT_FALSE(morvaneSendGoesUnshown("not a line"));
}

TEST(PageSendApprovals, AGrantIsForWhatItsCardShowed) {
    const UUID tab = UUID::random();
    const std::string news = form("http://news.example/subscribe", "email=a%40b.example");
    const std::string login = form("http://news.example/login", "user=a");
    PageSendApprovals approvals;
    approvals.approve(tab, "news.example", {news});
    approvals.approve(tab, "news.example", {news, login});
    EXPECT_EQ(approvals.draw(tab, "news.example"), PageSendApprovals::pass);
    EXPECT_EQ(approvals.shows(tab, "news.example"), (std::vector<std::string>{news, login}));
    EXPECT_TRUE(approvals.shows(tab, "other.example").empty());
    // One whose card showed nothing adds nothing to what the cards showed.
    approvals.approve(tab, "news.example");
    EXPECT_EQ(approvals.shows(tab, "news.example"), (std::vector<std::string>{news, login}));
    approvals.lapse();
    EXPECT_TRUE(approvals.shows(tab, "news.example").empty());
}

}  // namespace
}  // namespace morvane
