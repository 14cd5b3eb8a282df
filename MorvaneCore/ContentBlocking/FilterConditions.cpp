/*
 * Picks the active lines of a list by running its conditional blocks as a stack of booleans.
 * active() walks the lines once and hands the text of each opening line to holds(), which cuts it
 * into tokens and evaluates them by recursive descent: parseOr calls parseAnd, which calls
 * parseNot. All three consume tokens from the front of one shared queue, and a failure travels up
 * as nullopt until holds() turns it into false.
 */
#include "MorvaneCore/ContentBlocking/FilterConditions.h"

#include <deque>
#include <optional>
#include <string>

#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::FilterConditions {
namespace {

using Tokens = std::deque<std::string>;

// Brackets and "!" inside one another; a deeper condition is unparsable, so false.
constexpr int maxDepth = 64;

Tokens tokenize(std::string_view text) {
    Tokens out;
    std::string word;
    auto end = [&] {
        if (!word.empty()) out.push_back(std::move(word)), word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == ')' || c == '!') {
            end();
            out.emplace_back(1, c);
        } else if (c == '&' || c == '|') {
            end();
            out.emplace_back(2, c);
            // A single "&" or "|" makes the same token as the doubled one, so "a & b" reads as "a
            // && b".
            if (i + 1 < text.size() && text[i + 1] == c) ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            end();
        } else {
            word += c;
        }
    }
    end();
    return out;
}

std::optional<bool> parseOr(Tokens& tokens, int depth);

std::optional<bool> parseNot(Tokens& tokens, int depth) {
    // Depth grows by one for each "!" or "(", which bounds the recursion however long the
    // condition is.
    if (tokens.empty() || depth > maxDepth) return std::nullopt;
    std::string token = std::move(tokens.front());
    tokens.pop_front();
    if (token == "!") {
        auto inner = parseNot(tokens, depth + 1);
        if (!inner) return std::nullopt;
        return !*inner;
    }
    if (token == "(") {
        auto inner = parseOr(tokens, depth + 1);
        if (!inner || tokens.empty() || tokens.front() != ")") return std::nullopt;
        tokens.pop_front();
        return inner;
    }
    // Any other name is false rather than an error, so "!env_other" holds.
    const std::string lower = Text::lowercased(token);
    return lower == "env_chromium" || lower == "env_mv3";
}

std::optional<bool> parseAnd(Tokens& tokens, int depth) {
    auto value = parseNot(tokens, depth);
    if (!value) return std::nullopt;
    while (!tokens.empty() && tokens.front() == "&&") {
        tokens.pop_front();
        auto more = parseNot(tokens, depth);
        if (!more) return std::nullopt;
        // The right side is parsed even when the left is already false, because its tokens must
        // leave the queue.
        value = *value && *more;
    }
    return value;
}

std::optional<bool> parseOr(Tokens& tokens, int depth) {
    auto value = parseAnd(tokens, depth);
    if (!value) return std::nullopt;
    while (!tokens.empty() && tokens.front() == "||") {
        tokens.pop_front();
        auto more = parseAnd(tokens, depth);
        if (!more) return std::nullopt;
        value = *value || *more;
    }
    return value;
}

}  // namespace

bool holds(std::string_view condition) {
    Tokens tokens = tokenize(condition);
    return parseOr(tokens, 0).value_or(false);
}

Active active(const std::vector<std::string_view>& lines) {
    Active out;
    std::vector<bool> stack;
    for (std::string_view line : lines) {
        const std::string_view t = ParsedBlocklist::trimmed(line);
        if (t.starts_with("!#if ")) {
            // Inside an inactive block the condition is not evaluated: false is pushed so that the
            // matching "!#endif" has an entry to pop.
            stack.push_back(!stack.empty() && !stack.back() ? false : holds(t.substr(5)));
        } else if (t == "!#else") {
            if (!stack.empty()) {
                const bool v = stack.back();
                stack.pop_back();
                // After the pop, the top is the enclosing block, and the branch flips only if that
                // one is active.
                stack.push_back(stack.empty() || stack.back() ? !v : false);
            }
        } else if (t == "!#endif") {
            if (!stack.empty()) stack.pop_back();
        } else if (!stack.empty() && !stack.back()) {
            if (!t.empty() && !t.starts_with('!')) ++out.skipped;
        } else {
            out.lines.push_back(line);
        }
    }
    return out;
}

}  // namespace morvane::FilterConditions
