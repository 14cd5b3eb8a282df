/*
 * Describes the write_file tool to the model, checks its input and words what the model and the
 * user are told about a write. The definition is built once and shared. A call's input goes
 * through validate, which answers with an error text or nothing; the title follows the phase of
 * the step. The write itself happens elsewhere, and its MadeFileWrite comes back to made or failed
 * to be put into words. WriteSheetTool builds on the wording of made, so the two change together.
 */
#include "MorvaneKit/Agent/WriteFileTool.h"

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneKit/Agent/BrowserTools.h"

namespace morvane::WriteFileTool {

namespace {
JSONValue prop(std::string description) {
    return JSONValue::object({{"type", JSONValue("string")}, {"description", JSONValue(std::move(description))}});
}
}  // namespace

const JSONValue& definition() {
    static const JSONValue value = BrowserTools::tool(
        std::string(name),
        "Make a file in this chat, or revise one you made: writing to a name you already used replaces it with a new "
        "version, and the user can still open the earlier one. The user sees the file in your answer and on the chat's "
        "Files page, and can open, save or share it. It stays in Morvane on this iPad: nothing is uploaded or saved to "
        "Files, and the user isn't asked. It writes text files (md, csv, txt, json, html, xml, yaml, vcf, ics); for an "
        "Excel sheet (.xlsx), or to fill a spreadsheet template, use write_sheet. Write the whole file each time. To put "
        "it on a site, use upload_file with its name. A .md (a doc), .csv (a sheet), .deck.md (a deck of slides) or .html "
        "(a page, one file with no network) opens as something the user types in and changes: name it by its title plus "
        "that ending (\"Kyoto, five days.md\"), and when revising one part, keep the rest word for word.",
        {{"name", prop("The file's name with its extension, like kontak.csv, \"Kyoto, five days.md\" or \"Kyoto in April.deck.md\".")},
         {"content", prop("The whole file, as text. A CSV has a header row.")},
         {"note", prop("One short line on what is in it, for its card: \"Ready for Google Contacts\", \"Duplicates merged\".")}},
        {"name", "content"});
    return value;
}

std::optional<std::string> validate(const JSONValue& input) {
    // Anything but an object gives no name, so it is refused on the next line and content is only
    // looked up on an object.
    const std::string* n = input.isObject() ? input["name"].stringValue() : nullptr;
    if (!n || Text::trimmingWhitespace(*n).empty()) return "write_file requires name.";
    // Tests for a string, not for text in it, so an empty file passes.
    if (!input["content"].stringValue()) return "write_file requires content, the whole file as text.";
    return std::nullopt;
}

StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase) {
    std::optional<std::string> safe;
    // The title shows the cleaned name, not the raw one, and falls back to "a file" when the input
    // has no name string.
    if (const std::string* n = input["name"].stringValue()) safe = MobileMadeFiles::safeName(*n);
    std::string verb = phase == StepTitle::Phase::running ? "Writing" : phase == StepTitle::Phase::done ? "Wrote" : "Couldn't write";
    return {verb + " " + safe.value_or("a file"), "doc.badge.plus"};
}

std::string made(const MadeFileWrite& write) {
    // With number 3 a revision reads "version 3 is now the current one; the user can still open
    // version 2".
    std::string text = write.isRevision ? "Revised " + write.name + ": version " + std::to_string(write.number) +
                                              " is now the current one; the user can still open version " +
                                              std::to_string(write.number - 1)
                                        : "Made " + write.name;
    text += ".";
    if (write.renamedFrom)
        text += " " + *write.renamedFrom + " is already the name of a file in this chat, so this one is " + write.name +
                ". Use that name to revise or upload it.";
    // WriteSheetTool::made searches for " It is in this chat's files." word for word, leading
    // space included, to put its summary before it; rewording it here drops the summary there.
    return text + " It is in this chat's files. Nothing left " + std::string(PlatformWords::theComputer) + ".";
}

std::string failed(const MadeFileWrite& write, std::string_view reason) {
    // The reason is followed by a space and no punctuation, so it has to arrive as a complete
    // sentence.
    return "Couldn't write " + write.name + ": " + std::string(reason) + " " +
           (write.isRevision ? "The earlier version is unchanged. Tell the user the revision wasn't made."
                             : "No file was made. Tell the user; don't say it exists.");
}

}  // namespace morvane::WriteFileTool
