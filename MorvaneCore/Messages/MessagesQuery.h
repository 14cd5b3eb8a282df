#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Messages/MessagesRecords.h"

namespace morvane {

// A value bound to one "?" of a statement.
using MessagesBinding = std::variant<std::int64_t, std::string>;

// The fixed statements sent to the Messages database; outside values only ever travel as
// bindings.
namespace MessagesQuery {

struct Statement {
    std::string sql;
    std::vector<MessagesBinding> bindings;
    bool operator==(const Statement&) const = default;
};

// The eight message columns the row reader reads in this order.
inline constexpr std::string_view messageColumns =
    "m.ROWID, m.text, m.attributedBody, m.is_from_me, m.date, h.id, m.cache_has_attachments, cmj.chat_id";

Statement chats(std::int64_t limit);
Statement history(std::int64_t chat, std::int64_t limit, std::optional<std::int64_t> afterRowid);
Statement recent(Date since, std::int64_t scan);
Statement incoming(std::int64_t afterRowid, Date since);
const Statement& maxRowid();
Statement chat(std::int64_t rowid);

}  // namespace MessagesQuery

// The tool's counts and times: (default, maximum) pairs.
namespace MessagesLimits {
using Pair = std::pair<std::int64_t, std::int64_t>;
inline constexpr Pair chats{20, 50};
inline constexpr Pair history{20, 100};
inline constexpr Pair search{20, 50};
inline constexpr std::int64_t searchDays = 90;
inline constexpr std::int64_t searchScan = 20000;
inline constexpr Pair waitSeconds{30, 75};
inline constexpr double codeLookback = 60.0;
inline constexpr std::size_t textChars = 300;

// Absent, zero or negative gives the default; otherwise at most the maximum.
std::int64_t clamp(std::optional<std::int64_t> value, Pair limits);
}  // namespace MessagesLimits

// The search action's filter, run in memory over the recent messages.
namespace MessagesSearch {
bool matches(const MessagesMessage& message, const std::optional<std::string>& text,
             const std::optional<std::vector<std::string>>& senders);
}  // namespace MessagesSearch

}  // namespace morvane
