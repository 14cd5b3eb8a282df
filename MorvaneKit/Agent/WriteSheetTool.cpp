/*
 * Describes the write_sheet tool to the model, checks its input and turns the JSON rows and cells
 * into plain text. validate comes first and answers with the text of the first problem it meets;
 * rows and cells then read the same input leniently, giving empty results where a part is absent.
 * Both pass each value through cellText, so a number or boolean sent in place of a string still
 * gets one fixed spelling. The result text is that of WriteFileTool::made with a summary put in
 * the middle.
 */
#include "MorvaneKit/Agent/WriteSheetTool.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Sheet/SheetWrite.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/WriteFileTool.h"

namespace morvane::WriteSheetTool {

namespace {
JSONValue prop(std::string description) {
    return JSONValue::object({{"type", JSONValue("string")}, {"description", JSONValue(std::move(description))}});
}

// Gives the text back unchanged when `from` isn't in it.
std::string replaceFirst(std::string text, std::string_view from, std::string_view to) {
    if (auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}
}  // namespace

const JSONValue& definition() {
    // The static is filled by a lambda called on the spot, so the nested schemas are built on the
    // first call only and later calls share the value.
    static const JSONValue value = [] {
        JSONValue rowsSchema = JSONValue::object(
            {{"type", JSONValue("array")},
             {"items", JSONValue::object({{"type", JSONValue("array")}, {"items", JSONValue::object({{"type", JSONValue("string")}})}})},
             {"description", JSONValue("Rows of cell values as text, one array per row, in column order (A, B, C\u2026); \"\" leaves a cell as it is.")}});
        // The keys are cell references and can't be listed ahead, so the schema only constrains
        // the values; validate checks the keys.
        JSONValue cellsSchema = JSONValue::object({{"type", JSONValue("object")},
                                                   {"additionalProperties", JSONValue::object({{"type", JSONValue("string")}})},
                                                   {"description", JSONValue("Single cells by A1 reference: {\"B2\": \"Toko Acin\"}.")}});
        return BrowserTools::tool(
            std::string(name),
            "Make an Excel file (.xlsx) in this chat, or a .csv. An .xlsx is a file to keep, send or upload, and Morvane "
            "shows it read-only. For a sheet the user works in (a Sheet, a table to keep, an artifact), use write_file with "
            "a .csv name instead: it opens as a Sheet the user types in. Use write_sheet when the user asks for Excel or an "
            ".xlsx, a site or a person needs an .xlsx, or a template has to be filled. With from, it starts from a file in "
            "this chat (one the user attached, you downloaded with download_file, or made) and keeps everything of it "
            "(columns, formats, drop-downs, other sheets): rows go under its last filled row, in the template's column "
            "order, and cells sets single cells ({\"B2\": \"value\"}). Without from, the first row is the header. Read the "
            "template with read_attachment first to learn its columns. Numbers go in as numbers; phone numbers, IDs and "
            "codes with leading zeros stay text. Writing to a name you already used makes a new version. Old .xls, .ods "
            "and .numbers can't be written: write .xlsx and tell the user. Nothing is uploaded and the user isn't asked; "
            "to put it on a site, use upload_file with its name.",
            {{"name", prop("The new file's name, like connote-7-dec.xlsx. Use a new name to keep the template as it was.")},
             {"from", prop("A file in this chat to start from, by its name: the template.")},
             {"sheet", prop("The template's sheet to write, by name or number. Defaults to its first visible sheet.")},
             {"rows", std::move(rowsSchema)},
             {"cells", std::move(cellsSchema)},
             {"note", prop("One short line on what is in it, for its card: \"2 connotes, ready to upload\".")}},
            {"name"});
    }();
    return value;
}

std::optional<std::string> validate(const JSONValue& input) {
    const std::string* n = input.isObject() ? input["name"].stringValue() : nullptr;
    if (!n || Text::trimmingWhitespace(*n).empty()) return "write_sheet requires name.";
    // The name is trimmed before its target is worked out, so stray spaces around it don't count
    // against it; a refusal carries the target's own message.
    if (auto target = SheetWrite::target(Text::trimmingWhitespace(*n)); !target) return target.error().message;
    bool hasRows = false, hasCells = false;
    // An explicit null counts as leaving rows out, not as a wrong type.
    if (JSONRef rows = input["rows"]; rows && !rows->isNull()) {
        const auto* list = rows->arrayValue();
        if (!list) return "rows must be an array of rows, each an array of cell values.";
        // Only the shape of each row is checked; the values inside can be of any type, since
        // cellText copes with them. The index in the message counts from 0, so a bad second row is
        // reported as rows[1].
        for (std::size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i].isArray()) return "rows[" + std::to_string(i) + "] must be an array of cell values.";
        // An empty list is valid but counts as no rows, so {"rows": []} without cells is refused
        // below. A list holding one empty row does count.
        hasRows = !list->empty();
    }
    if (JSONRef cells = input["cells"]; cells && !cells->isNull()) {
        const auto* members = cells->objectValue();
        if (!members) return "cells must be an object like {\"B2\": \"value\"}.";
        // One unreadable key refuses the whole call, and the message names that key as it was
        // sent.
        for (const auto& [key, value] : *members)
            if (!CellRef::parse(key)) return key + " in cells isn't a cell reference like B2.";
        hasCells = !members->empty();
    }
    // Reached only when both parts have a valid shape, so a wrong type is reported before a
    // missing one.
    if (!hasRows && !hasCells) return "write_sheet requires rows or cells.";
    return std::nullopt;
}

StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase) {
    std::optional<std::string> safe;
    // Uses the same name cleaning as write_file, with "a sheet" when the input has no name string.
    if (const std::string* n = input["name"].stringValue()) safe = MobileMadeFiles::safeName(*n);
    std::string verb = phase == StepTitle::Phase::running ? "Writing" : phase == StepTitle::Phase::done ? "Wrote" : "Couldn't write";
    return {verb + " " + safe.value_or("a sheet"), "tablecells.badge.ellipsis"};
}

std::string cellText(const JSONValue& value) {
    if (const std::string* s = value.stringValue()) return *s;
    if (auto b = value.boolValue()) return *b ? "TRUE" : "FALSE";
    // Numbers take one of three spellings: 12.0 becomes "12", 2000000000000000.0 becomes
    // "2000000000000000.0", and 0.5 stays "0.5".
    if (auto n = value.numberValue()) {
        // The finite and magnitude tests come before the cast, as converting a double outside the
        // range of int64 is undefined.
        if (std::isfinite(*n) && std::trunc(*n) == *n && std::fabs(*n) < 1e15) return fmt::format("{}", std::int64_t(*n));
        // Whole values the platform still writes in full carry its ".0".
        if (std::isfinite(*n) && std::trunc(*n) == *n && std::fabs(*n) < 9007199254740992.0)
            return fmt::format("{}.0", std::int64_t(*n));
        return fmt::format("{}", *n);
    }
    // Null, arrays and objects end up here; an empty string keeps their place in the row, so the
    // cells after them stay in their columns.
    return {};
}

std::vector<std::vector<std::string>> rows(const JSONValue& input) {
    std::vector<std::vector<std::string>> out;
    JSONRef rows = input["rows"];
    // Missing rows, null and any other type all give an empty result, so this can be called
    // whether or not the input has rows.
    const auto* list = rows ? rows->arrayValue() : nullptr;
    if (!list) return out;
    for (const auto& row : *list) {
        std::vector<std::string> cells;
        if (const auto* items = row.arrayValue())
            for (const auto& cell : *items) cells.push_back(cellText(cell));
        // Pushed even when the row isn't an array, so each input row has one output row and the
        // order is kept.
        out.push_back(std::move(cells));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> cells(const JSONValue& input) {
    std::vector<std::pair<std::string, std::string>> out;
    JSONRef cells = input["cells"];
    const auto* members = cells ? cells->objectValue() : nullptr;
    if (!members) return out;
    // Uppercasing makes "b2" and "B2" the same reference. If the input has both, both entries stay
    // in the list, as nothing here merges them.
    for (const auto& [key, value] : *members) out.emplace_back(Text::uppercased(key), cellText(value));
    // Gives the sort key, row before column, so B2 comes before A10, where comparing the text
    // would put A10 first. Adding 1 to the column keeps a cell at row 0, column 0 apart from the
    // (0, 0) that unreadable references get.
    auto place = [](const std::string& ref) {
        auto r = CellRef::parse(ref);
        return r ? std::pair<long, long>(r->row, r->column + 1) : std::pair<long, long>(0, 0);
    };
    // The sort must be stable: entries for the same cell compare equal and keep the order they had
    // in the object.
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return place(a.first) < place(b.first); });
    return out;
}

std::string made(const MadeFileWrite& write, std::int64_t, std::string_view summary) {
    // Puts the summary before the sentence about the chat's files, so "2 rows." gives "Made
    // a.xlsx. 2 rows. It is in this chat's files." and then the rest. The searched text must match
    // WriteFileTool::made exactly.
    return replaceFirst(WriteFileTool::made(write), " It is in this chat's files.",
                        " " + std::string(summary) + " It is in this chat's files.") +
           " To put it on a site, use upload_file with its name.";
}

}  // namespace morvane::WriteSheetTool
