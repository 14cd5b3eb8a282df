/*
 * Answers a request for a piece of an attachment's content as text small enough for one reply,
 * with a hint on how to ask for the next piece. page first resolves the requested part, then takes
 * one of three routes: numbered pages or slides, rows of a table, or a window of characters in
 * plain text. Pages and rows count from 1, characters from 0. Each route ends its heading with
 * "next: from=" while more remains, and that number is meant to come back as the next request's
 * from. The boundaries of the last long text are kept per thread between calls.
 */
#include "MorvaneCore/Attachments/AttachmentPager.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Attachments/AttachmentLimits.h"

namespace morvane::AttachmentPager {

namespace {

using Role = AttachmentSection::Role;
// Stands in for a page count that is missing or larger, while the character budget in page usually
// ends the answer sooner.
constexpr std::int64_t mostPages = 1000;
// A smaller count is raised to this, so a request for 50 characters gets 200.
constexpr std::int64_t smallestWindow = 200;
// Limits the names listed when a part isn't found, so a file with thousands of parts can't flood
// the answer.
constexpr std::size_t listedParts = 40;

bool isPage(const AttachmentSection& s) { return s.role == Role::page || s.role == Role::slide; }

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// from + count without overflowing either way.
std::int64_t plus(std::int64_t a, std::int64_t b) {
    // Tests against the limit before adding, since signed overflow is undefined in C++. A from
    // near the largest value stays at that value instead of wrapping to a negative end.
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
    if (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b) return std::numeric_limits<std::int64_t>::min();
    return a + b;
}

std::string trimmedBlanksAndTabs(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

std::optional<std::int64_t> decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Takes the whole text or nothing: "+3" is 3, but "3a" stops early and gives nullopt, so such
    // a part can still match by name.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Byte offsets of every character boundary, the end included, in one pass of the break iterator.
std::vector<std::size_t> boundaries(std::string_view text) {
    std::vector<std::size_t> out;
    // The break iterator reports positions as int32_t, so longer text takes the slower route
    // below, as does text that isn't valid UTF-8.
    if (OfficeText::isValidUTF8(text) && text.size() < static_cast<std::size_t>(INT32_MAX)) {
        UErrorCode status = U_ZERO_ERROR;
        UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        // ICU calls do nothing once status holds an error, which lets the two opens above run
        // without a check between them.
        if (U_SUCCESS(status)) ubrk_setUText(it, ut, &status);
        if (U_SUCCESS(status)) {
            out.reserve(text.size() + 1);
            for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it)) out.push_back(static_cast<std::size_t>(b));
        }
        // The iterator reads through the UText, so it is closed first. Both are closed on success
        // and failure alike.
        ubrk_close(it);
        utext_close(ut);
        if (U_SUCCESS(status) && !out.empty()) return out;
        out.clear();
    }
    // Builds the same shape by adding up cluster lengths: a leading 0, then the end of each
    // character. Empty text gives just the 0, so the result is never empty and its size less one
    // is the character count.
    out.push_back(0);
    std::size_t offset = 0;
    for (const auto& g : Text::graphemes(text)) {
        offset += g.size();
        out.push_back(offset);
    }
    return out;
}

}  // namespace

std::string rowLine(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += " | ";
        for (char c : cells[i]) {
            // A line break or bar inside a cell would look like a new row or column, so both are
            // swapped for lookalikes: "a|b" keeps its place as one cell.
            if (c == '\n') out += " \u23CE ";
            else if (c == '|') out += "\u00A6";
            else out += c;
        }
    }
    return out;
}

std::string sectionText(const AttachmentSection& s) {
    std::vector<std::string> lines;
    // Only pages and slides carry their name in brackets, since several of them may share one
    // answer.
    if (isPage(s)) lines.push_back("[" + s.name + "]");
    if (!s.text.empty()) lines.push_back(s.text);
    if (s.table) {
        std::string rows;
        for (std::size_t r = 0; r < s.table->rows.size(); ++r) {
            if (r) rows += '\n';
            rows += rowLine(s.table->rows[r]);
        }
        lines.push_back(std::move(rows));
    }
    if (s.notes) lines.push_back("Notes: " + *s.notes);
    // A picture is mentioned only when the section has no text of its own to show.
    if (s.image && s.text.empty()) lines.push_back("(a picture)");
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

Answer page(const AttachmentContent& content, std::string_view nameView, const Request& request) {
    const std::string name(nameView);
    const auto& sections = content.sections;
    // The second field of the answer is true wherever nothing could be read and the text explains
    // why.
    if (sections.empty()) return {content.note.value_or("This file can't be read; it can only be uploaded as it is."), true};

    const AttachmentSection* chosen = nullptr;
    // A part made only of blanks and tabs counts as none given.
    const std::string part = request.part ? trimmedBlanksAndTabs(*request.part) : std::string();
    if (!part.empty()) {
        // Tries four readings in turn: the full name, a section number, the nth table and the
        // start of a name, the letter case ignored in names. A sheet called "2" thus wins over the
        // second sheet.
        const std::string key = Text::lowercased(part);
        for (const auto& s : sections)
            if (Text::lowercased(s.name) == key) {
                chosen = &s;
                break;
            }
        if (!chosen)
            if (auto n = decimal(part)) {
                for (const auto& s : sections)
                    if (s.number && *s.number == *n) {
                        chosen = &s;
                        break;
                    }
                // Counting tables is used only if no section has a number; otherwise "7" in a
                // six-page document could land on an unrelated table.
                const bool anyNumber = std::any_of(sections.begin(), sections.end(), [](const auto& s) { return s.number.has_value(); });
                if (!chosen && !anyNumber && *n >= 1) {
                    std::int64_t seen = 0;
                    for (const auto& s : sections)
                        if (s.table && ++seen == *n) {
                            chosen = &s;
                            break;
                        }
                }
            }
        if (!chosen)
            for (const auto& s : sections)
                if (Text::lowercased(s.name).starts_with(key)) {
                    chosen = &s;
                    break;
                }
        if (!chosen) {
            std::string names;
            for (std::size_t i = 0; i < std::min(sections.size(), listedParts); ++i) names += (i ? ", " : "") + sections[i].name;
            return {"No part " + inQuotes(part) + " in " + name + ". Parts: " + names, true};
        }
    }

    std::vector<const AttachmentSection*> pages;
    for (const auto& s : sections)
        if (isPage(s)) pages.push_back(&s);
    if (!chosen && !pages.empty()) {
        const std::int64_t from = request.from && *request.from >= 1 ? *request.from : 1;
        // A count of zero or less is kept, which puts end at or before from and leads to the
        // "nothing from" answer.
        const std::int64_t count = request.count && *request.count <= mostPages ? *request.count : mostPages;
        const std::int64_t end = plus(from, count);
        const std::string unit = pages.front()->role == Role::slide ? "slides" : "pages";
        std::vector<std::string> blocks;
        std::int64_t budget = AttachmentLimits::maxCharactersPerPage, last = 0;
        for (const auto* s : pages) {
            if (!s->number || *s->number < from || *s->number >= end) continue;
            std::string block = sectionText(*s);
            auto characters = static_cast<std::int64_t>(Text::graphemeCount(block));
            // The first block goes in whatever its size, or a huge page could never be read. With
            // pages of 30,000, 8,000 and 5,000 characters the budget of 40,000 falls to 10,000,
            // then 2,000, and the third page waits for the next call.
            if (!blocks.empty() && characters > budget) break;
            budget -= characters;
            blocks.push_back(std::move(block));
            last = *s->number;
        }
        if (blocks.empty())
            return {name + " has " + std::to_string(pages.size()) + " " + unit + "; there is nothing from " + std::to_string(from) + ".", true};
        std::string text = name + " \u00B7 " + unit + " " + std::to_string(from) + "\u2013" + std::to_string(last) + " of " +
                           std::to_string(pages.size());
        // Compares a page number with the number of pages, so the hint counts on pages being
        // numbered from 1 without gaps.
        if (last < static_cast<std::int64_t>(pages.size())) text += " \u00B7 next: from=" + std::to_string(last + 1);
        text += "\n";
        for (const auto& b : blocks) text += "\n" + b + "\n";
        text.pop_back();
        return {text, false};
    }

    // Without a chosen part the first table is preferred, then the first section with text, then
    // simply the first section.
    const AttachmentSection* target = chosen;
    if (!target)
        for (const auto& s : sections)
            if (s.table) {
                target = &s;
                break;
            }
    if (!target)
        for (const auto& s : sections)
            if (!s.text.empty()) {
                target = &s;
                break;
            }
    if (!target) target = &sections.front();

    if (target->role == Role::entry)
        return {target->name + " is a file in the zip; read it with part=" + inQuotes(target->name) + ".", true};

    // A section with both text and a table shows its rows alone only when it was asked for by
    // part; otherwise it takes the text route, where sectionText includes the rows too.
    if (target->table && (chosen || target->text.empty())) {
        const auto& rows = target->table->rows;
        const auto total = static_cast<std::int64_t>(target->table->dataRowCount());
        const std::int64_t from = request.from && *request.from >= 1 ? *request.from : 1;
        // The floor of 1 lets a table with no data rows still answer with its header.
        if (from > std::max<std::int64_t>(total, 1))
            return {inQuotes(target->name) + " has " + std::to_string(total) + " rows; there is nothing from row " + std::to_string(from) + ".",
                    true};
        std::int64_t count = request.count.value_or(AttachmentLimits::rowsPerPage);
        count = std::clamp<std::int64_t>(count, 1, AttachmentLimits::maxRowsPerPage);
        // from is already held to the row total and count to maxRowsPerPage, so a plain sum will
        // do. With 250 rows, from 101 and the default count, reach is 200 and the hint says
        // from=201.
        const std::int64_t reach = from + count - 1;
        const std::int64_t last = std::min(reach, total);
        std::string text = name + " \u00B7 " + inQuotes(target->name) + " \u00B7 rows " + std::to_string(from) + "\u2013" +
                           std::to_string(last) + " of " + std::to_string(total);
        if (reach < total) text += " \u00B7 next: from=" + std::to_string(last + 1);
        text += "\nheader | " + rowLine(rows.empty() ? std::vector<std::string>{} : rows.front());
        // rows[0] is the header, so data row r sits at index r and needs no shift.
        if (total >= 1)
            for (std::int64_t r = from; r <= last; ++r) text += "\n" + std::to_string(r) + " | " + rowLine(rows[static_cast<std::size_t>(r)]);
        return {text, false};
    }

    // Repaired before measuring, so that the offsets found and the bytes cut below belong to the
    // same valid text.
    const std::string body = OfficeText::repairUTF8(sectionText(*target));
    // The model pages one long text call after call: keep the last text's boundaries, found again
    // only when the text differs.
    thread_local std::string lastBody;
    thread_local std::vector<std::size_t> lastBounds;
    // Short text is measured afresh each time, and lastBody is emptied with it. Were the old long
    // text left there, its next request would match and use the short text's boundaries.
    if (body.size() < 4096 || body != lastBody) {
        lastBounds = boundaries(body);
        lastBody = body.size() < 4096 ? std::string() : body;
    }
    const auto& bounds = lastBounds;
    const auto characters = static_cast<std::int64_t>(bounds.size() - 1);
    const std::int64_t from = request.from && *request.from >= 0 ? *request.from : 0;
    const std::int64_t count =
        std::clamp<std::int64_t>(request.count.value_or(AttachmentLimits::charactersPerPage), smallestWindow, AttachmentLimits::maxCharactersPerPage);
    // Empty text still answers from 0, with an empty window.
    if (from >= std::max<std::int64_t>(characters, 1))
        return {name + " has " + std::to_string(characters) + " characters; there is nothing from " + std::to_string(from) + ".", true};
    // end is exclusive, so it is also the next from: 30,000 characters at the default count come
    // as 0–12000, 12000–24000 and 24000–30000, the last without a hint.
    const std::int64_t end = std::min(plus(from, count), characters);
    std::string text = name + " \u00B7 characters " + std::to_string(from) + "\u2013" + std::to_string(end) + " of " + std::to_string(characters);
    if (end < characters) text += " \u00B7 next: from=" + std::to_string(end);
    // Cutting at character boundaries keeps an accented letter or emoji made of several bytes
    // whole. Both indexes are at most characters, the last valid position in bounds.
    const auto b = bounds[static_cast<std::size_t>(from)], e = bounds[static_cast<std::size_t>(end)];
    text += "\n\n" + body.substr(b, e - b);
    return {text, false};
}

}  // namespace morvane::AttachmentPager
