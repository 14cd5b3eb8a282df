/*
 * Runs the HTTP layer of a local JSON endpoint as plain functions, with no socket. The parsing
 * tests feed raw bytes and tell three results apart: nothing while more bytes are needed, a result
 * marked refused, or a request together with the number of bytes it used up. The routing tests
 * skip parsing, start from one valid request, and run the coroutine to its end with a handler that
 * echoes ids. The tests share no state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MorvaneKit/Local/MiniHTTP.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using test::runTask;

namespace {

// Leaves out the blank line that ends a head, so a caller must add its own "\r\n" after its
// fields. The unfinished-head case depends on that.
std::string head(const std::string& extra = "") {
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:4000\r\nAuthorization: Bearer tok\r\n" + extra;
}

// Echoes a request's "id" back as its reply; a message without one gets nothing.
MiniHTTP::Handler echo(std::vector<JSONValue>* seen = nullptr) {
    // The vector is held by raw pointer and must outlive the run. Captures of a coroutine lambda
    // live in the lambda and not in the coroutine frame, so the Handler that holds it must also
    // last until the task ends.
    return [seen](JSONValue message) -> Task<std::optional<JSONValue>> {
        if (seen) seen->push_back(message);
        auto id = message["id"].value();
        // Looking up "id" in a message that is no object, such as the bare 7 in the batch test,
        // has to end here too.
        if (!id) co_return std::nullopt;
        co_return JSONValue::object({{"id", *id}});
    };
}

std::string routed(MiniHTTP::Request request, MiniHTTP::Handler handler = echo()) {
    // The token and port are the ones that post() puts in its headers. A run that does not finish
    // turns into a text that matches no status line, so it fails the test instead of reading an
    // empty optional.
    return runTask(MiniHTTP::route(std::move(request), "tok", 4000, std::move(handler))).value_or("(timed out)");
}

MiniHTTP::Request post(std::string body) {
    // Header names are lower case because parse stores them that way, and the routing rows change
    // them through the same keys.
    MiniHTTP::Request r{"POST", "/mcp", {{"host", "127.0.0.1:4000"}, {"authorization", "Bearer tok"}}, std::move(body)};
    return r;
}

}  // namespace

TEST(MCPRequest, ParsingWaitsForTheWholeRequestAndLeavesWhatFollows) {
    // One field line but no blank line: the head itself is unfinished.
    EXPECT_FALSE(MiniHTTP::parse(head("Content-Length: 2\r\n")));
    // The head is whole, but five of the ten announced bytes have arrived.
    EXPECT_FALSE(MiniHTTP::parse(head("Content-Length: 10\r\n\r\n12345")));

    // The ten digits are the body and "abcde" stays behind. The reported length is head plus 10,
    // so a caller can drop just that much from its buffer and parse again.
    auto parsed = MiniHTTP::parse(head("Content-Length: 10\r\n\r\n1234567890abcde"));
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->refused);
    EXPECT_EQ(parsed->request.body, "1234567890");
    EXPECT_EQ(parsed->length, head("Content-Length: 10\r\n\r\n").size() + 10);

    // No length: an empty body, and the next bytes stay.
    const std::string bare = "GET /x HTTP/1.1\r\n\r\n";
    parsed = MiniHTTP::parse(bare + "GET /y");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->length, bare.size());
    EXPECT_EQ(parsed->request.method, "GET");
    EXPECT_EQ(parsed->request.path, "/x");

    // Names in any case, values trimmed, the last of two fields wins, lines without a colon skipped.
    parsed = MiniHTTP::parse("POST  /mcp?a=b\r\nX-One: \t first \r\nnonsense\r\nx-ONE:second\t\r\n\r\n");
    ASSERT_TRUE(parsed);
    // Two spaces after the method count as one gap, the query stays part of the path, and a
    // request line without an HTTP version is accepted.
    EXPECT_EQ(parsed->request.path, "/mcp?a=b");
    EXPECT_EQ(parsed->request.headers.at("x-one"), "second");
    // Both spellings of the name fold into one key and the line without a colon leaves no entry,
    // hence one header.
    EXPECT_EQ(parsed->request.headers.size(), 1u);

    // Heads that never read, once whole: one word, or not UTF-8.
    for (const std::string bad : {"POST\r\n\r\n", "POST /\xff\r\n\r\n"}) {
        // The byte 0xFF never occurs in UTF-8, so the second head fails on its text and the first
        // on its missing path.
        auto refused = MiniHTTP::parse(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_TRUE(refused->refused) << bad;
    }
    // The same bad byte without the closing blank line: a head is judged once it is whole, so
    // parse still waits.
    EXPECT_FALSE(MiniHTTP::parse("POST /\xff"));
}

TEST(MCPRequest, LengthsThatCannotBeTakenAreRefused) {
    struct Case {
        std::string length;
        bool refused;
    };
    // 16777217 is one more than 16 times 1024 times 1024. 18446744073709551616 is 2 to the 64th
    // and would wrap to 0 in an unsigned 64-bit count, passing for an empty body. The most
    // negative 64-bit number has no positive counterpart, so negating it would overflow. An
    // explicit plus sign is allowed.
    for (const auto& c : std::vector<Case>{{"-1", true},
                                           {"-9223372036854775808", true},
                                           {"16777217", true},
                                           {"99999999999999999999", true},
                                           {"18446744073709551616", true},
                                           {"12abc", true},
                                           {"", true},
                                           {"0x10", true},
                                           {"+0", false},
                                           {"0", false}}) {
        // No body follows the head. A length of 0 is therefore complete at once, and a bad length
        // must be refused now instead of waiting for bytes that never come.
        auto parsed = MiniHTTP::parse(head("Content-Length: " + c.length + "\r\n\r\n"));
        ASSERT_TRUE(parsed) << c.length;
        EXPECT_EQ(parsed->refused, c.refused) << c.length;
        if (!c.refused) EXPECT_EQ(parsed->request.body, "") << c.length;
    }
    // A coding the endpoint does not read, or a coding beside a length, cannot be framed.
    for (const std::string fields : {"Transfer-Encoding: gzip\r\n", "Transfer-Encoding: gzip, chunked\r\n",
                                     "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n"}) {
        // The body is a valid empty chunked one, so the refusal must come from the header fields
        // and not from cut data.
        auto parsed = MiniHTTP::parse(head(fields + "\r\n0\r\n\r\n"));
        ASSERT_TRUE(parsed) << fields;
        EXPECT_TRUE(parsed->refused) << fields;
    }
    // A head that never ends cannot grow without bound.
    auto endless = MiniHTTP::parse("POST /mcp HTTP/1.1\r\nX: " + std::string(MiniHTTP::maxHeadBytes, 'a'));
    // There is no blank line in this text, which would normally mean waiting. Past the limit the
    // answer has to be a refusal, or a sender could keep the buffer growing.
    ASSERT_TRUE(endless);
    EXPECT_TRUE(endless->refused);
}

TEST(MCPRequest, ChunkedBodiesAreDecodedWithinTheCap) {
    // The capital C checks that the coding's name is matched in any case.
    const std::string chunked = head("Transfer-Encoding: Chunked\r\n\r\n");
    // A row describes one of three outcomes: a body means complete, refused means rejected, and
    // neither means that parse must ask for more.
    struct Case {
        std::string what, chunks;
        std::optional<std::string> body;  // nothing: not complete yet
        bool refused = false;
    };
    // Sizes are hexadecimal: "A" announces ten bytes, and text after a semicolon is ignored. A 1
    // with twenty zeros is 16 to the 20th, whose low 64 bits are all zero, so a wrapped count
    // would look like the last chunk. 800000 and 800001 add up to 16777217 bytes, and the second
    // size line is refused before any of its data arrives.
    for (const auto& c : std::vector<Case>{
             {"two chunks", "3\r\nabc\r\n2;ext=1\r\nde\r\n0\r\n\r\n", "abcde"},
             {"upper-case size and a trailer", "A\r\n0123456789\r\n0\r\nX-T: 1\r\n\r\n", "0123456789"},
             {"no chunks", "0\r\n\r\n", ""},
             {"size line cut", "3", std::nullopt},
             {"data cut", "3\r\nab", std::nullopt},
             {"no last chunk", "3\r\nabc\r\n", std::nullopt},
             {"no blank line after the last chunk", "0\r\n", std::nullopt},
             {"not a size", "zz\r\nab\r\n", std::nullopt, true},
             {"negative size", "-1\r\n", std::nullopt, true},
             {"data longer than its size", "2\r\nabc\r\n0\r\n\r\n", std::nullopt, true},
             {"size past 64 bits", "1" + std::string(20, '0') + "\r\n", std::nullopt, true},
             {"sizes past the cap together", "800000\r\n" + std::string(0x800000, 'x') + "\r\n800001\r\n", std::nullopt, true},
             {"endless size line", std::string(5000, '1'), std::nullopt, true},
         }) {
        // What follows a whole body is the next request's.
        auto parsed = MiniHTTP::parse(chunked + c.chunks + (c.body ? "GET /next" : ""));
        // Rows that should wait get no "GET /next" behind them, since extra bytes would change
        // what their cut-off text means.
        if (!c.body && !c.refused) {
            EXPECT_FALSE(parsed) << c.what;
            continue;
        }
        ASSERT_TRUE(parsed) << c.what;
        EXPECT_EQ(parsed->refused, c.refused) << c.what;
        if (c.refused) continue;
        EXPECT_EQ(parsed->request.body, *c.body) << c.what;
        // The length takes in the size lines, the trailer and the last blank line; if it fell
        // short, the next request would start with leftovers of this one.
        EXPECT_EQ(parsed->length, chunked.size() + c.chunks.size()) << c.what;
    }
}

TEST(MCPRequest, ResponsesCarryTheirLengthAndATypeOnlyWithABody) {
    // A type is passed in, yet the header is left out because the body is empty. The length of 0
    // is still sent, so a client knows that nothing follows.
    EXPECT_EQ(MiniHTTP::response(202, "", "application/json"),
              "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nCache-Control: no-store\r\n\r\n");
    EXPECT_EQ(MiniHTTP::response(200, "{}", "application/json"),
              "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: application/json\r\nCache-Control: no-store\r\n\r\n{}");
    EXPECT_TRUE(MiniHTTP::response(500, "").starts_with("HTTP/1.1 500 OK\r\n"));
    EXPECT_TRUE(MiniHTTP::response(405, "").starts_with("HTTP/1.1 405 Method Not Allowed\r\n"));
}

// A row with both a wrong token and a wrong path must answer 401, so the token is settled before
// the path. The Authorization value is compared whole, including the case of "Bearer", while a
// query after the path is ignored.
TEST(MCPRequest, RoutingChecksTheSenderTokenPathMethodAndBodyInThatOrder) {
    struct Case {
        std::string what;
        std::function<void(MiniHTTP::Request&)> change;
        std::string status;
    };
    for (const auto& c : std::vector<Case>{
             {"no token", [](auto& r) { r.headers.erase("authorization"); }, "401 Unauthorized"},
             {"lower-case bearer", [](auto& r) { r.headers["authorization"] = "bearer tok"; }, "401 Unauthorized"},
             {"token and more", [](auto& r) { r.headers["authorization"] = "Bearer tok2"; }, "401 Unauthorized"},
             {"short token", [](auto& r) { r.headers["authorization"] = "Bearer to"; }, "401 Unauthorized"},
             {"wrong token on a wrong path",
              [](auto& r) {
                  r.headers["authorization"] = "Bearer x";
                  r.path = "/other";
              },
              "401 Unauthorized"},
             {"query", [](auto& r) { r.path = "/mcp?x=1"; }, "200 OK"},
             {"bare ?", [](auto& r) { r.path = "/mcp?"; }, "200 OK"},
             {"slash after", [](auto& r) { r.path = "/mcp/"; }, "404 Not Found"},
             {"capitals", [](auto& r) { r.path = "/MCP"; }, "404 Not Found"},
             {"empty path", [](auto& r) { r.path = ""; }, "404 Not Found"},
             {"lower-case post", [](auto& r) { r.method = "post"; }, "405 Method Not Allowed"},
             {"GET", [](auto& r) { r.method = "GET"; }, "405 Method Not Allowed"},
             {"empty body", [](auto& r) { r.body = ""; }, "400 Bad Request"},
             {"not JSON", [](auto& r) { r.body = "{"; }, "400 Bad Request"},
             // A page whose own name was rebound to the loopback address names itself.
             {"foreign host", [](auto& r) { r.headers["host"] = "evil.example:4000"; }, "403 Forbidden"},
             {"other port", [](auto& r) { r.headers["host"] = "127.0.0.1:4001"; }, "403 Forbidden"},
             {"no host", [](auto& r) { r.headers.erase("host"); }, "403 Forbidden"},
             {"foreign origin", [](auto& r) { r.headers["origin"] = "http://evil.example"; }, "403 Forbidden"},
             {"own origin", [](auto& r) { r.headers["origin"] = "http://localhost:4000"; }, "200 OK"},
             {"localhost", [](auto& r) { r.headers["host"] = "localhost:4000"; }, "200 OK"},
         }) {
        // Each row starts from a fresh request that would answer 200, so the status comes from
        // that row's change alone.
        MiniHTTP::Request request = post("{\"id\":1}");
        c.change(request);
        const std::string response = routed(request);
        // The line end is part of the prefix, so the whole status line has to match and not just
        // its beginning.
        EXPECT_TRUE(response.starts_with("HTTP/1.1 " + c.status + "\r\n")) << c.what << ": " << response;
        // Answers other than 200 stop at the blank line and carry no body.
        if (!c.status.starts_with("200")) EXPECT_TRUE(response.ends_with("\r\n\r\n")) << c.what;
    }
}

TEST(MCPRequest, BatchesAreHandledInOrderAndAnswerOnlyWhatHasReplies) {
    std::vector<JSONValue> seen;
    std::string response = routed(post("[{\"id\":\"a\"},{\"method\":\"n\"},{\"id\":2}]"), echo(&seen));
    // A list is answered with a list, in the order of the messages. The middle message has no id
    // and leaves no gap or null behind.
    EXPECT_TRUE(response.ends_with("\r\n\r\n[{\"id\":\"a\"},{\"id\":2}]")) << response;
    // The message without an id still reached the handler; it just added no reply.
    EXPECT_EQ(seen.size(), 3u);

    // An empty batch, a batch of notifications, a single notification and a bare number have one
    // thing in common: no reply comes out. That gives 202 with no body, not an empty list.
    for (const std::string body : {"[]", "[{\"method\":\"n\"}]", "{\"method\":\"n\"}", "7"}) {
        response = routed(post(body));
        EXPECT_EQ(response, "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nCache-Control: no-store\r\n\r\n") << body;
    }
    // The id is a nested object, which must come back unchanged, with the slash not written as an
    // escape.
    response = routed(post("{\"id\":{\"b\":[1,\"/\"]}}"));
    EXPECT_TRUE(response.ends_with("Content-Type: application/json\r\nCache-Control: no-store\r\n\r\n{\"id\":{\"b\":[1,\"/\"]}}"))
        << response;
}

TEST(MCPRequest, SecretsCompareWhole) {
    EXPECT_TRUE(MiniHTTP::sameSecret("Bearer abc", "Bearer abc"));
    EXPECT_FALSE(MiniHTTP::sameSecret("Bearer abc", "Bearer abd"));
    // A shared beginning is not enough: the lengths differ by one character, so the two are
    // unequal.
    EXPECT_FALSE(MiniHTTP::sameSecret("Bearer ab", "Bearer abc"));
    EXPECT_FALSE(MiniHTTP::sameSecret("", "x"));
    EXPECT_TRUE(MiniHTTP::sameSecret("", ""));
}
