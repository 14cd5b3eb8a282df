#include "MorvaneCore/Messages/MessagesFormat.h"

#include <memory>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Messages/MessagesQuery.h"

namespace morvane::MessagesFormat {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

// Making a formatter costs far more than using it; each thread keeps the last one per pattern.
icu::SimpleDateFormat* formatter(const char16_t* pattern, std::string_view zone) {
    struct Kept {
        std::string zone;
        std::unique_ptr<icu::SimpleDateFormat> format;
    };
    thread_local std::map<std::u16string, Kept> kept;
    Kept& slot = kept[pattern];
    if (slot.format && slot.zone == zone) return slot.format.get();
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(zone)));
    format->setLenient(false);
    slot = {std::string(zone), std::move(format)};
    return slot.format.get();
}

double millis(Date date) {
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

std::string speaker(const MessagesMessage& message, const Names& names) {
    return message.fromMe ? std::string("me") : person(message.sender, names);
}

}  // namespace

std::string time(Date date, std::string_view zone) {
    icu::SimpleDateFormat* format = formatter(u"yyyy-MM-dd HH:mm", zone);
    if (!format) return {};
    icu::UnicodeString out;
    format->format(millis(date), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<Date> day(std::string_view text, std::string_view zone) {
    icu::SimpleDateFormat* format = formatter(u"yyyy-MM-dd", zone);
    if (!format) return std::nullopt;
    const icu::UnicodeString input = unicode(text);
    icu::ParsePosition position(0);
    const UDate parsed = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date{std::chrono::duration_cast<Date::duration>(std::chrono::milliseconds(static_cast<std::int64_t>(parsed)))};
}

std::string person(const std::optional<std::string>& handle, const Names& names) {
    if (!handle) return "?";
    if (auto found = names.find(*handle); found != names.end()) return found->second + " (" + *handle + ")";
    return *handle;
}

std::string words(const MessagesMessage& message) {
    std::string text = message.text.value_or("");
    for (char& c : text)
        if (c == '\n') c = ' ';
    text = Text::trimmingWhitespace(text);
    if (Text::graphemeCount(text) > MessagesLimits::textChars)
        text = Text::graphemePrefix(text, MessagesLimits::textChars) + "\u2026";
    if (message.hasAttachment) text = text.empty() ? "[attachment]" : text + " [attachment]";
    return text.empty() ? "[no text]" : text;
}

std::string chatLine(const MessagesChat& chat, const Names& names, std::string_view zone) {
    std::string line = chat.handle() + " | ";
    if (chat.name && !chat.name->empty()) {
        line += *chat.name + " [";
        for (std::size_t i = 0; i < chat.participants.size(); ++i) line += (i ? ", " : "") + chat.participants[i];
        line += "]";
    } else if (chat.participants.empty()) {
        line += chat.identifier;
    } else if (chat.participants.size() == 1) {
        line += person(chat.participants[0], names);
    } else {
        for (std::size_t i = 0; i < chat.participants.size(); ++i) {
            const auto found = names.find(chat.participants[i]);
            line += (i ? ", " : "") + (found != names.end() ? found->second : chat.participants[i]);
        }
    }
    if (chat.unread > 0) line += " | " + std::to_string(chat.unread) + " unread";
    if (chat.last)
        line += " | " + time(chat.last->date, zone) + " " + speaker(*chat.last, names) + ": " + words(*chat.last);
    return line;
}

std::string messageLine(const MessagesMessage& message, const Names& names, std::string_view zone, bool withID,
                        bool withChat) {
    std::string head;
    if (withID) head = "#" + std::to_string(message.rowid) + " ";
    if (withChat && message.chat) head += "c" + std::to_string(*message.chat) + " ";
    head += time(message.date, zone);
    return head + " " + speaker(message, names) + ": " + words(message);
}

}  // namespace morvane::MessagesFormat
