#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "MorvaneCore/Foundation/UUID.h"

// Finds a quote of an answer in the live page and selects it, in two evaluations of one page
// script: a lookup that reports text-node positions, and an effect that checks them again before
// it changes the selection. Only the newest request's lease may mark the page.
namespace morvane::AskOnPageQuoteDOM {

struct Match {
    int startNode = 0, startOffset = 0, endNode = 0, endOffset = 0;
    bool operator==(const Match&) const = default;
};
struct NotFound {
    bool operator==(const NotFound&) const = default;
};
// Not found means the page was read in full and does not hold the quote.
using Lookup = std::variant<Match, NotFound>;

// The lease is a UUID the caller makes for each request, so no caller text reaches the script.
std::string lookup(std::string_view quote, std::string_view url, const UUID& lease);
std::string effect(std::string_view quote, std::string_view url, const UUID& lease, const Match& match);
// Nothing when the outcome is unknown: refused, moved on, too large to show absence, or positions
// out of bounds.
std::optional<Lookup> result(const std::optional<std::string>& evaluation);
std::optional<bool> effected(const std::optional<std::string>& evaluation);
std::string retire(const UUID& lease);

}  // namespace morvane::AskOnPageQuoteDOM
