/*
 * Turns a model identifier into a readable label. The identifier is trimmed, cut to what follows
 * its last slash and split at separators; the pieces are then spelled one by one and joined with
 * spaces, or with a point between short neighbouring numbers. For example,
 * "vendor/gpt-4-5-20250929" becomes "GPT 4.5".
 */
#include "MorvaneKit/Providers/MobileGatewayModels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// The empty check matters because all_of is true for an empty range. The lambda takes unsigned
// char since std::isdigit is undefined for negative values.
bool allDigits(std::string_view s) {
    return !s.empty() && std::ranges::all_of(s, [](unsigned char c) { return std::isdigit(c); });
}

// "4", "4.5", "2.6": a version piece.
bool isVersion(std::string_view s) {
    return !s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) &&
           std::ranges::all_of(s, [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

// "120b", "8x7b", "32k": a size, written upper-case.
bool isSize(std::string_view s) {
    if (s.size() < 2 || !std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    char last = static_cast<char>(std::tolower(static_cast<unsigned char>(s.back())));
    if (last != 'b' && last != 'm' && last != 'k') return false;
    return std::ranges::all_of(s.substr(0, s.size() - 1),
                               [](unsigned char c) { return std::isdigit(c) || c == '.' || c == 'x'; });
}

// Spells one piece, which must not be empty because front() is read. Matching is done on a
// lower-case copy, so "Glm" and "glm" both give "GLM", and "120b" gives "120B".
std::string word(std::string_view piece) {
    static constexpr std::array<std::string_view, 6> acronyms{"gpt", "glm", "ai", "oss", "vl", "llm"};
    std::string lower(piece);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::ranges::find(acronyms, lower) != acronyms.end() || isSize(lower)) {
        std::string upper = lower;
        std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return upper;
    }
    // OpenAI's reasoning models are written lower-case ("o3", "o4").
    if (lower.size() >= 2 && lower[0] == 'o' && allDigits(std::string_view(lower).substr(1))) return lower;
    std::string out(piece);
    // A word written with capitals already ("DeepSeek") keeps them.
    if (std::isalpha(static_cast<unsigned char>(out.front())))
        out.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(out.front())));
    // "k2" or "v4": a letter and a version read as one mark.
    if (out.size() >= 2 && std::isalpha(static_cast<unsigned char>(out[0])) && isVersion(std::string_view(out).substr(1)))
        out.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(out.front())));
    return out;
}

}  // namespace

std::string MobileGatewayModels::label(std::string_view model) {
    std::string trimmedID = Text::trimmingWhitespaceAndNewlines(model);
    std::string_view id = trimmedID;
    // With a slash at the very end nothing would remain, so such an identifier is kept whole.
    if (auto slash = id.rfind('/'); slash != std::string_view::npos && slash + 1 < id.size()) id = id.substr(slash + 1);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is closed as well; the size test comes
    // first and guards id[i].
    for (std::size_t i = 0; i <= id.size(); ++i) {
        if (i == id.size() || id[i] == '-' || id[i] == '_' || id[i] == ' ' || id[i] == ':') {
            // Doubled separators produce no empty piece, which word() could not take.
            if (i > start) pieces.push_back(id.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string out;
    bool previousWasNumber = false;
    for (auto piece : pieces) {
        // A release date ("20250929") says nothing a reader needs.
        if (allDigits(piece) && piece.size() == 8) continue;
        // Only one or two digits count as part of a version: "4-5" joins to "4.5", while "4-1106"
        // stays "4 1106".
        bool number = allDigits(piece) && piece.size() <= 2;
        if (number && previousWasNumber) {
            out += ".";
            out += piece;
        } else {
            if (!out.empty()) out += " ";
            out += word(piece);
        }
        previousWasNumber = number;
    }
    return out;
}

}  // namespace morvane
