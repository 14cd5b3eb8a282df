#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::CommandBarScore {

// A candidate row prepared once: its texts with their bytes (composed when not ASCII), and
// where words start. Every test is exact and case-sensitive; callers fold case first.
struct Key {
    std::string title;
    std::string url;
    std::string host;
    std::string bareHost;  // host without one leading "www."
    std::string titleBytes, urlBytes, hostBytes, bareHostBytes;
    std::vector<std::size_t> wordStarts;  // ASCII keys: offsets of letters and digits after a non-one
    std::vector<std::pair<std::size_t, std::size_t>> words;  // each word's (start, end) in titleBytes
    std::vector<std::size_t> titleBoundaries;                 // character boundaries; empty for ASCII keys
    bool ascii = true;

    Key() = default;
    Key(std::string_view title, std::string_view url, std::string_view host);
};

struct Token {
    std::string text;
    std::string bytes;
    bool ascii = true;
};

struct Query {
    std::string text;
    bool ascii = true;
    std::string bytes;
    std::vector<Token> tokens;  // cut at spaces, empty pieces left out

    Query() = default;
    explicit Query(std::string_view text);
};

// 0 to 100: on bytes when key and query are both ASCII, else on characters. The two paths
// follow the same rules; the character path is right for every key.
double score(const Query& query, const Key& key);
double asciiScore(const Query& query, const Key& key);
double unicodeScore(const Query& query, const Key& key);
double score(std::string_view typed, const Key& key);

// How closely `query` runs through `haystack` in order, from 0 to 1; none without a match or
// for fewer than three elements. Bytes, or characters under canonical equivalence.
std::optional<double> fuzzy(std::string_view query, std::string_view haystack);
std::optional<double> fuzzyText(std::string_view query, std::string_view haystack);

}  // namespace morvane::CommandBarScore
