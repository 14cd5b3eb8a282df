#include "MorvaneCore/Messages/MessagesQuery.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace MessagesQuery {

namespace {
const std::string columns(messageColumns);
const std::string participants =
    "(SELECT group_concat(ph.id, ', ') FROM chat_handle_join chj JOIN handle ph ON ph.ROWID = chj.handle_id\n"
    "     WHERE chj.chat_id = c.ROWID)";
}  // namespace

// Each chat's newest message comes from walking the join index backwards, and the chats are
// sorted and cut to the limit before their unread messages are counted, so a long history is
// read only for the chats shown. Ties in date keep the chats in row order.
Statement chats(std::int64_t limit) {
    std::string sql = "SELECT c.ROWID, c.guid, c.chat_identifier, c.display_name, c.service_name,\n  " + participants +
                      " AS participants,\n"
                      "  (SELECT COUNT(*) FROM chat_message_join uj JOIN message um ON um.ROWID = uj.message_id\n"
                      "     WHERE uj.chat_id = c.ROWID AND um.is_from_me = 0 AND um.is_read = 0 AND "
                      "um.associated_message_type = 0) AS unread,\n  " +
                      columns +
                      "\nFROM (SELECT lc.ROWID AS chat_id, lm.ROWID AS mid FROM chat lc\n"
                      "        JOIN message lm ON lm.ROWID = (SELECT lj.message_id FROM chat_message_join lj\n"
                      "            JOIN message am ON am.ROWID = lj.message_id\n"
                      "            WHERE lj.chat_id = lc.ROWID AND am.associated_message_type = 0\n"
                      "            ORDER BY lj.message_id DESC LIMIT 1)\n"
                      "        ORDER BY lm.date DESC, lc.ROWID LIMIT ?) last\n"
                      "JOIN chat c ON c.ROWID = last.chat_id\n"
                      "JOIN message m ON m.ROWID = last.mid\n"
                      "JOIN chat_message_join cmj ON cmj.message_id = m.ROWID AND cmj.chat_id = c.ROWID\n"
                      "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                      "ORDER BY m.date DESC, c.ROWID";
    return {std::move(sql), {limit}};
}

Statement history(std::int64_t chat, std::int64_t limit, std::optional<std::int64_t> afterRowid) {
    std::string sql = "SELECT " + columns +
                      "\nFROM chat_message_join cmj JOIN message m ON m.ROWID = cmj.message_id\n"
                      "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                      "WHERE cmj.chat_id = ? AND m.associated_message_type = 0";
    std::vector<MessagesBinding> bindings{chat};
    if (afterRowid) {
        sql += " AND m.ROWID > ?";
        bindings.emplace_back(*afterRowid);
    }
    sql += "\nORDER BY m.date DESC, m.ROWID DESC\nLIMIT ?";
    bindings.emplace_back(limit);
    return {std::move(sql), std::move(bindings)};
}

Statement recent(Date since, std::int64_t scan) {
    std::string sql = "SELECT " + columns +
                      "\nFROM message m LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                      "LEFT JOIN chat_message_join cmj ON cmj.message_id = m.ROWID\n"
                      "WHERE m.date >= ? AND m.associated_message_type = 0\n"
                      "ORDER BY m.date DESC, m.ROWID DESC\n"
                      "LIMIT ?";
    return {std::move(sql), {MessagesTime::raw(since), scan}};
}

Statement incoming(std::int64_t afterRowid, Date since) {
    std::string sql = "SELECT " + columns +
                      "\nFROM message m LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
                      "LEFT JOIN chat_message_join cmj ON cmj.message_id = m.ROWID\n"
                      "WHERE m.ROWID > ? AND m.date >= ? AND m.is_from_me = 0 AND m.associated_message_type = 0\n"
                      "ORDER BY m.ROWID ASC\n"
                      "LIMIT 200";
    return {std::move(sql), {afterRowid, MessagesTime::raw(since)}};
}

const Statement& maxRowid() {
    static const Statement value{"SELECT IFNULL(MAX(ROWID), 0) FROM message", {}};
    return value;
}

Statement chat(std::int64_t rowid) {
    return {"SELECT c.guid, c.chat_identifier, c.display_name,\n  " + participants + "\nFROM chat c WHERE c.ROWID = ?",
            {rowid}};
}

}  // namespace MessagesQuery

namespace MessagesLimits {
std::int64_t clamp(std::optional<std::int64_t> value, Pair limits) {
    if (!value || *value <= 0) return limits.first;
    return std::min(*value, limits.second);
}
}  // namespace MessagesLimits

namespace MessagesSearch {
bool matches(const MessagesMessage& message, const std::optional<std::string>& text,
             const std::optional<std::vector<std::string>>& senders) {
    if (senders) {
        if (message.fromMe || !message.sender) return false;
        const bool from = std::any_of(senders->begin(), senders->end(),
                                      [&](const std::string& s) { return MessagesHandle::matches(*message.sender, s); });
        if (!from) return false;
    }
    if (!text || Text::trimmingWhitespace(*text).empty()) return true;
    if (!message.text) return false;
    return Text::localizedStandardContains(*message.text, *text);
}
}  // namespace MessagesSearch

}  // namespace morvane
