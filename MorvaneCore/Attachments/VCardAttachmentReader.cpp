/*
 * Reads vCard and iCalendar files into one table each, headed by a fixed row of column names. Both
 * readers decode the bytes, unfold the lines and walk them with one open record: a BEGIN line
 * starts it, property lines fill it, and the END line turns it into a row. A record without its
 * END line leaves no row. vCard properties gather every value under a name, while calendar
 * properties keep the first.
 */
#include "MorvaneCore/Attachments/VCardAttachmentReader.h"

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Attachments/MailText.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

// Keeps empty pieces, so positions hold: "Doe;;X" gives three pieces, and an empty text gives one
// empty piece.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        auto at = text.find(separator, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? std::string(separator) : "") + pieces[i];
    return out;
}

// Splits a structured value and drops the blanks: ";;1 Main St;Town;;12345;" gives "1 Main St",
// "Town" and "12345".
std::vector<std::string> nonEmptyComponents(std::string_view raw) {
    std::vector<std::string> out;
    for (const auto& piece : splitAt(raw, ';'))
        if (auto u = FoldedLines::unescape(piece); !u.empty()) out.push_back(std::move(u));
    return out;
}

}  // namespace

const std::vector<std::string>& VCardAttachmentReader::columns() {
    static const std::vector<std::string> c{"Name", "Given name", "Family name", "Phone", "Email", "Organization", "Title",
                                            "Address", "Birthday", "Note", "Website"};
    return c;
}

std::string VCardAttachmentReader::withType(std::string_view name, std::string_view value, const std::optional<std::string>& type) {
    if ((name != "TEL" && name != "EMAIL") || !type) return std::string(value);
    std::vector<std::string> kept;
    // These four kinds are left out: "CELL,pref" adds " (cell)", and "pref" alone adds nothing,
    // not even the brackets.
    for (auto& piece : splitAt(Text::asciiLowercased(*type), ','))
        if (piece != "pref" && piece != "voice" && piece != "internet" && piece != "x400") kept.push_back(std::move(piece));
    if (kept.empty()) return std::string(value);
    return std::string(value) + " (" + joined(kept, ", ") + ")";
}

std::vector<std::string> VCardAttachmentReader::row(const std::map<std::string, std::vector<std::string>>& contact) {
    // A name that is absent and one that has no values look the same to the code below: null.
    auto values = [&](const char* name) -> const std::vector<std::string>* {
        auto found = contact.find(name);
        return found == contact.end() || found->second.empty() ? nullptr : &found->second;
    };
    auto first = [&](const char* name) { return values(name) ? FoldedLines::unescape(values(name)->front()) : std::string(); };
    // Joins all values of a repeated property, where first takes only the earliest.
    auto every = [&](const char* name) {
        std::vector<std::string> out;
        if (auto v = values(name))
            for (const auto& value : *v) out.push_back(FoldedLines::unescape(value));
        return joined(out, "; ");
    };
    // The N value lists the family name before the given name; a shorter value leaves the missing
    // one blank.
    std::vector<std::string> n = values("N") ? splitAt(values("N")->front(), ';') : std::vector<std::string>{};
    std::string family = n.size() >= 1 ? FoldedLines::unescape(n[0]) : std::string();
    std::string given = n.size() >= 2 ? FoldedLines::unescape(n[1]) : std::string();
    std::string name = first("FN");
    // Without a formatted name, one is built from the parts, given name first: "Doe;Jane" gives
    // "Jane Doe".
    if (name.empty()) {
        std::vector<std::string> parts;
        if (!given.empty()) parts.push_back(given);
        if (!family.empty()) parts.push_back(family);
        name = joined(parts, " ");
    }
    std::vector<std::string> addresses;
    if (auto v = values("ADR"))
        for (const auto& adr : *v) addresses.push_back(joined(nonEmptyComponents(adr), ", "));
    // The order here must match columns(), since cells and headings are paired by position alone.
    return {name,
            given,
            family,
            every("TEL"),
            every("EMAIL"),
            values("ORG") ? joined(nonEmptyComponents(values("ORG")->front()), ", ") : std::string(),
            first("TITLE"),
            joined(addresses, "; "),
            first("BDAY"),
            first("NOTE"),
            every("URL")};
}

std::expected<AttachmentContent, AttachmentReadError> VCardAttachmentReader::read(std::string_view bytes, std::string_view,
                                                                                  AttachmentFormat) const {
    std::vector<std::vector<std::string>> rows{columns()};
    std::optional<std::map<std::string, std::vector<std::string>>> open;
    for (const auto& line : FoldedLines::unfold(AttachmentText::decode(bytes), false)) {
        const std::string up = Text::asciiUppercased(line);
        if (up.starts_with("BEGIN:VCARD")) {
            // A fresh map for each card keeps one contact's values out of the next; a card still
            // open at this point is discarded.
            open.emplace();
        } else if (up.starts_with("END:VCARD")) {
            if (open) rows.push_back(row(*open));
            open.reset();
        } else if (open) {
            auto p = FoldedLines::property(line);
            if (!p) continue;
            std::string value = p->value;
            if (auto e = p->params.find("ENCODING"); e != p->params.end() && Text::asciiUppercased(e->second) == "QUOTED-PRINTABLE") {
                // Decoded before withType runs, because the kinds it appends are plain text and no
                // part of the encoded value.
                auto cs = p->params.find("CHARSET");
                value = FoldedLines::quotedPrintable(value, cs == p->params.end() ? std::nullopt : std::optional<std::string>(cs->second));
            }
            auto type = p->params.find("TYPE");
            value = withType(p->name, value, type == p->params.end() ? std::nullopt : std::optional<std::string>(type->second));
            (*open)[p->name].push_back(std::move(value));
        }
    }
    // rows starts with the headings, so a size of 1 means that no card was completed.
    if (rows.size() == 1) return std::unexpected(AttachmentReadError("It has no contacts in it."));
    // Taken before rows is moved into the table below.
    const std::size_t contacts = rows.size() - 1;
    return AttachmentContent({{AttachmentSection::Role::records, "Contacts", std::nullopt, "", AttachmentTable{std::move(rows)}}},
                             {{"Contacts", std::to_string(contacts)}});
}

const std::vector<std::string>& ICalendarAttachmentReader::columns() {
    static const std::vector<std::string> c{"Summary", "Start", "End", "Location", "Description", "Repeats"};
    return c;
}

std::string ICalendarAttachmentReader::iso(const std::optional<std::pair<std::string, std::map<std::string, std::string>>>& property) {
    if (!property) return "";
    const std::string& value = property->first;
    // One entry per digit, so that positions count digits whatever punctuation stands between
    // them: 20240305 and 2024-03-05 give the same date.
    std::vector<std::string> digits;
    OfficeText::forEachScalar(value, [&](char32_t c, std::size_t from, std::size_t to) {
        if (OfficeText::isNumber(c)) digits.push_back(value.substr(from, to - from));
    });
    // Too few digits for a date: the text is returned as it came.
    if (digits.size() < 8) return value;
    auto run = [&](std::size_t from, std::size_t count) {
        std::string out;
        for (std::size_t i = from; i < from + count; ++i) out += digits[i];
        return out;
    };
    std::string date = run(0, 4) + "-" + run(4, 2) + "-" + run(6, 2);
    // 20240305T140000Z becomes 2024-03-05T14:00:00Z. With 8 to 13 digits, or without a T, only the
    // date part is returned.
    if (digits.size() >= 14 && value.find('T') != std::string::npos) {
        std::string out = date + "T" + run(8, 2) + ":" + run(10, 2) + ":" + run(12, 2);
        // Z already fixes the zone, so TZID is looked at only without it; a local time then gives,
        // say, 2024-03-05T14:00:00 (Europe/Berlin).
        if (value.ends_with('Z')) return out + "Z";
        if (auto tz = property->second.find("TZID"); tz != property->second.end()) return out + " (" + tz->second + ")";
        return out;
    }
    return date;
}

std::expected<AttachmentContent, AttachmentReadError> ICalendarAttachmentReader::read(std::string_view bytes, std::string_view,
                                                                                      AttachmentFormat) const {
    using Property = std::pair<std::string, std::map<std::string, std::string>>;
    std::vector<std::vector<std::string>> rows{columns()};
    std::optional<std::map<std::string, Property>> open;
    std::optional<std::string> calendar;
    for (const auto& line : FoldedLines::unfold(AttachmentText::decode(bytes), false)) {
        const std::string up = Text::asciiUppercased(line);
        if (up == "BEGIN:VEVENT" || up == "BEGIN:VTODO") {
            open.emplace();
        } else if (up == "END:VEVENT" || up == "END:VTODO") {
            if (!open) continue;
            auto get = [&](const char* name) -> std::optional<Property> {
                auto found = open->find(name);
                return found == open->end() ? std::nullopt : std::optional<Property>(found->second);
            };
            auto unescaped = [&](const char* name) { return get(name) ? FoldedLines::unescape(get(name)->first) : std::string(); };
            // A to-do has DUE in place of DTEND, so DUE fills the End column when DTEND is absent.
            // The repeat rule is kept raw, not unescaped.
            rows.push_back({unescaped("SUMMARY"), iso(get("DTSTART")), get("DTEND") ? iso(get("DTEND")) : iso(get("DUE")),
                            unescaped("LOCATION"), unescaped("DESCRIPTION"), get("RRULE") ? get("RRULE")->first : std::string()});
            open.reset();
        } else if (auto p = FoldedLines::property(line)) {
            // try_emplace keeps the first value of a name, so the DESCRIPTION of an alarm nested
            // in an event doesn't replace one the event gave before it.
            if (open) open->try_emplace(p->name, Property{p->value, p->params});
            else if (p->name == "X-WR-CALNAME") calendar = FoldedLines::unescape(p->value);
        }
    }
    if (rows.size() == 1) return std::unexpected(AttachmentReadError("It has no events in it."));
    AttachmentContent content;
    if (calendar) content.metadata.push_back({"Calendar", *calendar});
    // Read before rows is moved away, less one for the headings.
    content.metadata.push_back({"Events", std::to_string(rows.size() - 1)});
    content.sections.emplace_back(AttachmentSection::Role::records, "Events", std::nullopt, "", AttachmentTable{std::move(rows)});
    return content;
}

}  // namespace morvane
