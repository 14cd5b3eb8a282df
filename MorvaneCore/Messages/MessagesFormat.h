#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Messages/MessagesRecords.h"

namespace morvane::MessagesFormat {

// Contact names by handle, exactly as the records hold the handles.
using Names = std::map<std::string, std::string, std::less<>>;

// "2026-03-07 09:05" in the zone (an IANA name; an unknown one counts as UTC).
std::string time(Date date, std::string_view zone);
// The first moment of a "yyyy-MM-dd" day in the zone; nothing for any other text.
std::optional<Date> day(std::string_view text, std::string_view zone);
// "?" for no handle, "Name (handle)" for a named one, else the handle.
std::string person(const std::optional<std::string>& handle, const Names& names);
// The text on one line, cut to 300 characters, with its attachment note.
std::string words(const MessagesMessage& message);
std::string chatLine(const MessagesChat& chat, const Names& names, std::string_view zone);
std::string messageLine(const MessagesMessage& message, const Names& names, std::string_view zone, bool withID,
                        bool withChat);

}  // namespace morvane::MessagesFormat
