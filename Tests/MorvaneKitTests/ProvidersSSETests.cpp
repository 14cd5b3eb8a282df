#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MorvaneKit/Providers/SSEParser.h"

using namespace morvane;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/providers/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<SSEEvent> parseInPieces(std::string_view text, const std::vector<std::size_t>& cuts) {
    SSEParser parser;
    std::vector<SSEEvent> out;
    std::size_t at = 0;
    for (auto cut : cuts) {
        parser.feed(text.substr(at, cut - at), out);
        at = cut;
    }
    parser.feed(text.substr(at), out);
    parser.finish(out);
    return out;
}

}  // namespace

TEST(SSEParser, ReadsFieldsCommentsMultiLineDataAndEveryLineEnd) {
    struct Case {
        std::string name, text;
        std::vector<SSEEvent> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"type and data", "event: delta\ndata: {\"a\":1}\n\n", {{"delta", "{\"a\":1}"}}},
             {"default type", "data: x\n\n", {{"message", "x"}}},
             {"multi-line data", "data: one\ndata:two\ndata:  three\n\n", {{"message", "one\ntwo\n three"}}},
             {"comments and unknown fields", ": hi\nid: 7\nretry: 100\nfoo: bar\ndata: x\n\n", {{"message", "x"}}},
             {"CRLF", "event: e\r\ndata: x\r\n\r\n", {{"e", "x"}}},
             {"CR alone", "event: e\rdata: x\r\rdata: y\r\r", {{"e", "x"}, {"message", "y"}}},
             {"field without colon", "data\n\n", {{"message", ""}}},
             {"no data is no event", "event: ping\n\n: only a comment\n\n", {}},
             {"type does not leak into the next event", "event: a\ndata: 1\n\ndata: 2\n\n", {{"a", "1"}, {"message", "2"}}},
             {"byte order mark", "\xEF\xBB\xBF" "data: x\n\n", {{"message", "x"}}},
             {"event without its blank line is kept", "data: a\n\ndata: b\n", {{"message", "a"}, {"message", "b"}}},
             {"cut-off last line is dropped", "data: a\n\ndata: b", {{"message", "a"}}},
             {"blank lines between events", "\n\n\ndata: a\n\n\n\n", {{"message", "a"}}},
         }) {
        EXPECT_EQ(parseInPieces(c.text, {}), c.expected) << c.name;
        // The same for every split of the text into two and into single bytes.
        for (std::size_t cut = 1; cut < c.text.size(); ++cut)
            EXPECT_EQ(parseInPieces(c.text, {cut}), c.expected) << c.name << " cut at " << cut;
        std::vector<std::size_t> bytes;
        for (std::size_t i = 1; i < c.text.size(); ++i) bytes.push_back(i);
        EXPECT_EQ(parseInPieces(c.text, bytes), c.expected) << c.name << " byte by byte";
    }
}

TEST(SSEParser, RecordedStreamsGiveTheSameEventsWhereverTheyAreSplit) {
    for (std::string name : {"anthropic-tools.sse", "chat-tools.sse", "responses-tools.sse"}) {
        std::string text = fixture(name);
        ASSERT_FALSE(text.empty()) << name;
        auto whole = parseInPieces(text, {});
        ASSERT_GT(whole.size(), 10u) << name;
        for (const auto& e : whole) EXPECT_FALSE(e.data.empty()) << name;
        for (std::size_t cut = 1; cut < text.size(); ++cut) {
            auto events = parseInPieces(text, {cut});
            ASSERT_EQ(events, whole) << name << " cut at " << cut;
        }
        // Three pieces, with the cuts inside multi-byte characters and between CR and LF.
        for (std::size_t a = 1; a + 7 < text.size(); a += 7)
            ASSERT_EQ(parseInPieces(text, {a, a + 3}), whole) << name << " cut at " << a;
    }
    EXPECT_EQ(parseInPieces(fixture("chat-tools.sse"), {}).back().data, "[DONE]");
}
