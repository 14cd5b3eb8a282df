/*
 * Backs the two tools through which the model reads a skill offered in this turn or drafts a new
 * one for the user to save. Each definition is built once and handed out by reference, validate
 * checks a call's input, and read or draft does the work. A draft that fails its checks is put
 * into words for the model by invalid, and the user's answer to a good one by result. The titles
 * in step rows come from one process-wide map behind a mutex, which setTitles replaces whole and
 * title looks up.
 */
#include "MorvaneKit/Skills/SkillTools.h"

#include <map>
#include <mutex>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Skills/SkillImport.h"
#include "MorvaneCore/Skills/SkillMatch.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Skills/BuiltinSkills.h"

namespace morvane::SkillTools {

namespace {

JSONValue prop(JSONValue::Object members) { return JSONValue(std::move(members)); }
JSONValue text(const char* description) { return prop({{"type", "string"}, {"description", description}}); }
JSONValue texts(const char* description) {
    return prop({{"type", "array"}, {"items", JSONValue::object({{"type", "string"}})}, {"description", description}});
}

// Guards titles(). Both are function-local statics, so they are built on first use, with no
// dependence on the order in which other static objects start.
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::string>& titles() {
    static std::map<std::string, std::string> t;
    return t;
}

// White space at both ends, line breaks kept.
std::string trimSpaces(const std::string& s) { return Text::trimmingWhitespace(s); }

// Null both for a missing key and for a value that is not a string, so callers treat the two
// alike. The callers use the pointer only while input is alive.
const std::string* stringOf(const JSONValue& input, const char* key) {
    JSONRef v = input[key];
    return v ? v->stringValue() : nullptr;
}

// Elements that are not strings are dropped without an error: ["a", 3, "b"] gives a and b. A
// missing key or a value that is not an array gives an empty list.
std::vector<std::string> stringsOf(const JSONValue& input, const char* key) {
    std::vector<std::string> out;
    JSONRef v = input[key];
    if (!v || !v->arrayValue()) return out;
    for (const auto& e : *v->arrayValue())
        if (const std::string* s = e.stringValue()) out.push_back(*s);
    return out;
}

}  // namespace

const JSONValue& readDefinition() {
    static const JSONValue value = BrowserTools::tool(
        std::string(readName),
        "Read a skill: a guide for a site or a kind of file, listed in the system prompt under Skills. Read the one that covers "
        "the task before starting it, and follow it. Pass file to read another file the skill names. A skill already given in "
        "this chat (in a <skill> block) needs no read.",
        {{"name", text("The skill's name, as listed (\"gmail\").")},
         {"file", text("Another file in the skill, as the skill names it (\"reference.md\"). Leave out for the skill itself.")}},
        {"name"});
    return value;
}

// The three required names at the end are the ones validate insists on for this tool; a change to
// one list needs the same change in the other.
const JSONValue& writeDefinition() {
    static const JSONValue value = BrowserTools::tool(
        std::string(writeName),
        "Draft a new skill for the user when they ask you to make one (the Skill Creator skill says how). The user sees a "
        "\"Custom skill draft\" card with Save and Discard; nothing is saved until they press Save, and this call waits for "
        "their choice. Write the body in Markdown as steps for a future run of yourself: what to open, what to read, what to "
        "check, what never to do. Call it as the only tool in its turn.",
        {{"name", text("An id: lowercase letters, digits and hyphens (\"weekly-report\").")},
         {"title", text("The name shown in Settings (\"Weekly report\").")},
         {"description", text("One or two sentences, at most 300 characters: what the skill does and when to use it.")},
         {"keywords", texts("Words in a message that bring the skill in on their own.")},
         {"sites", texts("Sites the skill is for (\"example.com\", or a glob like \"example.com/orders/**\").")},
         {"body", text("The skill's instructions, in Markdown, at most 400 lines.")}},
        {"name", "description", "body"});
    return value;
}

std::vector<JSONValue> definitions() { return {readDefinition(), writeDefinition()}; }

// A name other than the two tools' passes unchecked. For read_skill, a name of nothing but spaces
// counts as missing, since read trims it before the lookup.
std::optional<std::string> validate(std::string_view name, const JSONValue& input) {
    if (name == readName) {
        const JSONValue::Object* members = input.objectValue();
        const std::string* n = stringOf(input, "name");
        if (!members || members->empty() || !n || trimSpaces(*n).empty()) return "read_skill requires name.";
        return std::nullopt;
    }
    if (name == writeName) {
        // The first key that fails, in this order, is the one reported: with both description and
        // body missing, the model hears of description only. Line breaks are trimmed too, so a
        // body of blank lines counts as empty.
        for (const char* key : {"name", "description", "body"}) {
            const std::string* v = input.isObject() ? stringOf(input, key) : nullptr;
            if (!v || Text::trimmingWhitespaceAndNewlines(*v).empty()) return "write_skill requires " + std::string(key) + ".";
        }
    }
    return std::nullopt;
}

// Any name but write_skill takes the reading branch. For a draft, the label is the title if given,
// else the name: title "Weekly report" while running gives "Drafting the Weekly report skill".
StepTitle stepTitle(std::string_view name, const JSONValue& input, StepTitle::Phase phase) {
    using P = StepTitle::Phase;
    if (name == writeName) {
        const std::string* t = stringOf(input, "title");
        const std::string* n = stringOf(input, "name");
        const std::string label = t ? *t : n ? *n : std::string("a skill");
        if (phase == P::failed) return {"Skill draft not saved", "wand.and.stars"};
        return {(phase == P::running ? "Drafting the " : "Drafted the ") + label + " skill", "wand.and.stars"};
    }
    const std::string* n = stringOf(input, "name");
    const std::string t = Text::lowercased(title(n ? *n : std::string()));
    if (phase == P::failed) return {"Couldn't use " + t + " skill", "book.pages"};
    return {SkillPrompt::stepTitle(t, phase == P::done), "book.pages"};
}

// The new map is filled before the lock is taken, so readers wait only for the move. When two
// items share a name, try_emplace keeps the first, which is also the one read picks.
void setTitles(const std::vector<SkillItem>& items) {
    std::map<std::string, std::string> fresh;
    for (const auto& item : items) fresh.try_emplace(item.name(), item.skill().title);
    std::lock_guard guard(lock());
    titles() = std::move(fresh);
}

// Looks in the current titles, then among the built-in skills, and at last gives the name back as
// it came. It returns a copy, because setTitles may replace the map as soon as the lock is
// released.
std::string title(const std::string& name) {
    {
        std::lock_guard guard(lock());
        if (auto it = titles().find(name); it != titles().end()) return it->second;
    }
    for (const auto& folder : BuiltinSkills::all())
        if (folder.skill.name == name) return folder.skill.title;
    return name;
}

// Only the skills offered in this turn are searched, not every known one. The wanted name is
// trimmed and lower-cased, so " Gmail " finds "gmail"; the items' own names are compared as they
// stand.
ToolOutput read(const JSONValue& input, const std::vector<SkillItem>& offered) {
    const std::string* n = stringOf(input, "name");
    const std::string wanted = Text::lowercased(trimSpaces(n ? *n : std::string()));
    const SkillItem* item = nullptr;
    for (const auto& i : offered)
        if (i.name() == wanted) {
            item = &i;
            break;
        }
    // The answer lists the names on offer, so the model can correct its call without another
    // lookup.
    if (!item) {
        std::string names;
        for (const auto& i : offered) names += (names.empty() ? "" : ", ") + i.name();
        return ToolOutput::text("There's no skill " + wanted + (offered.empty() ? "; no skills are on." : ". Skills: " + names + "."), true);
    }
    // Stays unset when no file was asked for, which is distinct from a blank name when the folder
    // is read.
    std::optional<std::string> file;
    if (const std::string* f = stringOf(input, "file")) file = trimSpaces(*f);
    auto content = item->folder.read(file);
    if (!content) {
        std::string list;
        for (const auto& f : item->folder.files) list += (list.empty() ? "" : ", ") + f;
        return ToolOutput::text("The " + item->name() + " skill has no file " + file.value_or("") + (list.empty() ? "." : ". Its files: " + list + "."),
                                true);
    }
    // No file, a blank one and "SKILL.md" all mean the skill itself and take the injected form
    // below. Any other file is wrapped here with its own name, so the model can tell it from the
    // main guide.
    if (file && !file->empty() && *file != "SKILL.md")
        return ToolOutput::text("<skill name=\"" + item->name() + "\" file=\"" + *file + "\">\n" + *content + "\n</skill>");
    return ToolOutput::text(SkillPrompt::injected(*item));
}

// Missing texts become empty strings and are left for SkillDraft::make to judge. The title alone
// stays optional, so that "not given" and "given but empty" remain different.
std::expected<SkillFile, SkillError> draft(const JSONValue& input) {
    auto str = [&](const char* key) {
        const std::string* s = stringOf(input, key);
        return s ? *s : std::string();
    };
    std::optional<std::string> t;
    if (const std::string* s = stringOf(input, "title")) t = *s;
    return SkillDraft::make(str("name"), t, str("description"), str("body"), stringsOf(input, "keywords"), stringsOf(input, "sites"),
                            std::nullopt);
}

// A saved answer must carry its skill, as DraftAnswer::saved ensures: the code dereferences it
// without a check.
ToolOutput result(const DraftAnswer& answer) {
    switch (answer.kind) {
        case DraftAnswer::Kind::saved:
            return ToolOutput::text("The user saved the skill \"" + answer.skill->title + "\" (" + answer.skill->name +
                                    "). It is in Settings \u203A Skills under Yours and is on.");
        case DraftAnswer::Kind::failed: return ToolOutput::text("The skill couldn't be saved: " + answer.message + " Tell the user.", true);
        case DraftAnswer::Kind::discarded:
            return ToolOutput::text("The user discarded the draft. Nothing was saved. Ask what to change if they want another try.", true);
    }
    // Reached only if kind holds a value outside the enumeration.
    return ToolOutput::text("", true);
}

// Unlike result, this asks for another write_skill call, since the draft itself was at fault and
// not the user's choice.
ToolOutput invalid(const SkillError& error) {
    return ToolOutput::text("That draft isn't a valid skill: " + error.message() + " Fix it and call write_skill again.", true);
}

}  // namespace morvane::SkillTools
