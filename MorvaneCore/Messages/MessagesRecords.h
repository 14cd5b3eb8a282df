#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// One message of the Messages database.
struct MessagesMessage {
    std::int64_t rowid = 0;
    std::optional<std::int64_t> chat;
    // The other party: for a received message, its sender.
    std::optional<std::string> sender;
    bool fromMe = false;
    Date date{};
    std::optional<std::string> text;
    bool hasAttachment = false;
    bool operator==(const MessagesMessage&) const = default;

    // The text column when it holds something, else the string archived in the styled body.
    static std::optional<std::string> words(const std::optional<std::string>& text,
                                            const std::optional<std::string>& attributedBody);
};

// One chat of the Messages database, with its newest message.
struct MessagesChat {
    std::int64_t rowid = 0;
    std::string guid;
    std::optional<std::string> name;
    std::string identifier;
    std::optional<std::string> service;
    std::vector<std::string> participants;
    std::int64_t unread = 0;
    std::optional<MessagesMessage> last;
    bool operator==(const MessagesChat&) const = default;

    // The id the model sees and sends back: "c" and the row id.
    std::string handle() const;
    // "c12", "C12" or " c12 " give 12; anything else nothing.
    static std::optional<std::int64_t> rowidFromHandle(std::string_view handle);
};

// Time stamps of the database: nanoseconds since 2001-01-01 UTC, or whole seconds in rows that
// older systems wrote, told apart by size.
// One Unicode scalar of a UTF-8 text and where its bytes lie; bytes that are not UTF-8 read
// as U+FFFD.
struct MessagesCodePoint {
    char32_t value;
    std::size_t begin, end;
};
std::vector<MessagesCodePoint> messagesCodePoints(std::string_view text);

namespace MessagesTime {
Date date(std::int64_t raw);
// Nanoseconds since the reference date, truncated toward zero (clamped where 64 bits end).
std::int64_t raw(Date date);
}  // namespace MessagesTime

// Phone numbers and e-mail addresses.
namespace MessagesHandle {
// An address lower-cased; a number as its numeric characters alone; anything else lower-cased.
std::string normalize(std::string_view handle);
// Equal once normalised, or two numbers whose last nine characters agree (`b` longer than six).
bool matches(std::string_view a, std::string_view b);
// Whether the text is made of numeric characters alone (and is not empty).
bool isNumeric(std::string_view text);
// The last `count` characters (all of them when shorter).
std::string suffix(std::string_view text, std::size_t count);
}  // namespace MessagesHandle

// One-time codes in message texts.
namespace MessagesCode {
struct Candidate {
    std::string code;
    // Byte range of the match in the text.
    std::size_t begin = 0, end = 0;
    bool operator==(const Candidate&) const = default;
};
std::vector<Candidate> candidates(std::string_view text);
std::optional<std::string> find(std::string_view text);
}  // namespace MessagesCode

}  // namespace morvane
