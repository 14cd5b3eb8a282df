/*
 * Defines the tools a model can call in the browser and checks the input of each call before it
 * runs. Small helpers build JSON schemas, grouped functions turn them into definitions, and
 * definitions() joins these with the ones other tool classes supply. The lists and name sets are
 * built on first use and then shared as constants, so callers that need a changed definition work
 * on copies. The Mac functions pick a subset and reword its descriptions. The schemas tell the
 * model what to send, while validate applies the rules that they leave open, such as one argument
 * depending on another.
 */
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Skills/SkillTools.h"

#include "MorvaneKit/Agent/WriteFileTool.h"
#include "MorvaneKit/Agent/WriteSheetTool.h"

#include <algorithm>
#include <array>

#include "MorvaneCore/Foundation/PlatformWords.h"

#include "MorvaneKit/Agent/DownloadFileTool.h"
#include "MorvaneKit/Agent/MessagesTool.h"
#include "MorvaneKit/Agent/RunScriptTool.h"
#include "MorvaneKit/Agent/SidebarTool.h"

namespace morvane {

namespace {

using Props = JSONValue::Object;

// Without a description the key is left out altogether, so prop("string") gives just {"type":
// "string"}.
JSONValue prop(std::string type, std::optional<std::string> description = std::nullopt) {
    JSONValue schema = JSONValue::object({{"type", JSONValue(std::move(type))}});
    if (description) schema.set("description", JSONValue(std::move(*description)));
    return schema;
}

// Takes the schema by value and returns it, so that a key can be added inside an initialiser list,
// as in withKey(prop("string"), "enum", strings({"up", "down"})).
JSONValue withKey(JSONValue schema, std::string key, JSONValue value) {
    schema.set(std::move(key), std::move(value));
    return schema;
}

// Gives a JSON array in the order written, which is the order the model sees the choices of an
// enum in.
JSONValue strings(std::initializer_list<const char*> values) {
    JSONValue::Array out;
    for (const char* v : values) out.emplace_back(v);
    return JSONValue(std::move(out));
}

// Schema for the objects inside an array argument. It follows the same pattern as the input schema
// in tool(): the required keys are listed, and additionalProperties false rules out keys that are
// not named.
JSONValue itemObject(Props properties, std::vector<std::string> required) {
    JSONValue::Array req;
    for (auto& r : required) req.emplace_back(std::move(r));
    return JSONValue::object({{"type", "object"},
                              {"properties", JSONValue(std::move(properties))},
                              {"required", JSONValue(std::move(req))},
                              {"additionalProperties", false}});
}

// Tools that read or act on a page. Each takes an optional `tab`, whose shared schema comes from
// tabProp(). The order of the calls here is the order in the final list.
std::vector<JSONValue> pageTools() {
    using BrowserTools::tabProp;
    using BrowserTools::tool;
    std::vector<JSONValue> out;
    out.push_back(tool(
        "snapshot",
        "Read the page as an accessibility tree. Each actionable element has a stable [ref=eN] handle for `act`. "
        "The whole page is covered (not just the viewport), so you rarely need to scroll to find things. Frames are "
        "covered too: a frame's elements sit under its iframe with refs like f1e5. After the first snapshot of a tab, "
        "you get a diff against the previous one (\"No changes detected\" if identical); pass full=true to get the "
        "whole tree. Default is interactive elements only (cheapest); use interactive=false to also see text, "
        "headings, and structure. Use ref to snapshot just one subtree (e.g. a dialog or results list).",
        Props{{"tab", tabProp()},
              {"interactive", prop("boolean", "Only interactive elements (default true).")},
              {"ref", prop("string", "Limit to the subtree under this ref.")},
              {"full", prop("boolean", "Return the full tree instead of a diff.")}},
        {}));

    // One flat object serves every kind of step, so only `type` can be required in the schema.
    // Which other keys a kind needs, such as `text` for fill, is checked by validateAct; a new
    // kind with needs of its own must be added there as well.
    Props step{
        {"type", withKey(prop("string"), "enum",
                         strings({"click", "double_click", "fill", "select", "check", "uncheck", "hover", "press",
                                  "scroll", "focus", "drag"}))},
        {"ref", prop("string")},
        {"text", prop("string", "For fill.")},
        {"submit", prop("boolean", "For fill: press Enter afterwards.")},
        {"value", prop("string", "For select.")},
        {"key", prop("string", "For press.")},
        {"direction", withKey(prop("string"), "enum", strings({"up", "down", "left", "right"}))},
        {"to", prop("string", "For drag: the ref to drop onto.")},
        {"dx", prop("number", "For drag: horizontal distance in CSS px.")},
        {"dy", prop("number", "For drag: vertical distance in CSS px.")},
    };
    // The minimum of one item matches validateAct, which refuses an empty list.
    JSONValue actions = prop("array");
    actions.set("minItems", 1);
    actions.set("items", itemObject(std::move(step), {"type"}));
    // The description promises a diff after the steps and a stop at the first failure. The model
    // relies on both when it batches steps, so the wording has to follow what the tool does.
    out.push_back(tool(
        "act",
        "Perform one or more steps on page elements by ref, in order, waiting for the page to settle after each. "
        "Stops at the first failure or when the page navigates. Returns per-step results plus a snapshot diff, so "
        "you do not need a separate snapshot or any waiting afterwards. Batch steps you already know (e.g. fill "
        "several fields, then click submit). Types: click, double_click, fill (replaces the value; submit=true "
        "presses Enter), select (native <select> by option text/value), check, uncheck, hover, press (key like "
        "Enter, Escape, Tab, ArrowDown; ref optional), scroll (direction up/down/left/right; ref optional = that "
        "scroll container), focus, drag (ref onto `to` ref, or by dx/dy CSS px: sliders, sortable lists, resize "
        "handles, drop zones).",
        Props{{"tab", tabProp()}, {"actions", std::move(actions)}}, {"actions"}));

    // Nothing is marked as required because either `url` or `query` will do; validate refuses a
    // call that has neither.
    out.push_back(tool(
        "navigate",
        "Load a page in a tab and return its snapshot. Pass url (absolute URL, or back/forward/reload), or query to "
        "open web search results for it directly. Prefer query over typing into a search box.",
        Props{{"tab", tabProp()},
              {"url", prop("string", "Absolute URL, or one of: back, forward, reload.")},
              {"query", prop("string", "Search the web for this (opens search results).")}},
        {}));

    // Only `action` is required here, since list and open work without a tab. For switch and
    // close, validate asks for `tab`.
    out.push_back(tool(
        "tabs",
        "Manage tabs. list: all tabs. open: new tab (optionally with url) that becomes active. switch: make a tab "
        "active. close: close a tab. Open separate tabs for parallel research and close the ones you no longer need.",
        Props{{"action", withKey(prop("string"), "enum", strings({"list", "open", "switch", "close"}))},
              {"tab", tabProp()},
              {"url", prop("string")}},
        {"action"}));

    // All arguments are optional, and validate adds no rule, so a call with an empty object
    // reaches the tool.
    out.push_back(tool(
        "find",
        "Search the page for elements by role and/or name/text and return their refs. Cheaper than a full snapshot "
        "on large pages.",
        Props{{"tab", tabProp()},
              {"role", prop("string", "e.g. button, link, textbox, checkbox, combobox, option, tab, heading.")},
              {"name", prop("string", "Case-insensitive substring of the accessible name.")},
              {"text", prop("string", "Case-insensitive substring of the element's text content.")}},
        {}));

    out.push_back(tool(
        "read_text",
        "Get the readable text of the page (main/article by default) or of one ref. Use for reading and summarising "
        "content, not for finding controls.",
        Props{{"tab", tabProp()}, {"ref", prop("string")}, {"max_chars", prop("integer", "Default 12000.")}}, {}));

    // The name must equal AgentToolNames::screenshot, which the agent loop uses to recognise this
    // tool.
    out.push_back(tool(
        "screenshot",
        "Capture the visible viewport as an image. Use only when visual layout matters (charts, images, canvas, "
        "confirming what the user sees) or when the snapshot is confusing. annotate=true draws ref labels on "
        "elements so you can map what you see to refs.",
        Props{{"tab", tabProp()}, {"annotate", prop("boolean")}}, {}));
    return out;
}

// Tools that deal with the user and with the files of the chat. Here `tab` is offered only where a
// page is touched, in upload_file and paste_rows.
std::vector<JSONValue> attachmentAndUserTools() {
    using BrowserTools::tabProp;
    using BrowserTools::tool;
    std::vector<JSONValue> out;
    // The name also stands in the lists of tools that wait for the user, which spare it the tool
    // deadline. Renaming it here alone would put the user's answer under that deadline.
    out.push_back(tool(
        "request_action_confirmation",
        "Ask the user to approve an irreversible or outward-facing action BEFORE doing it: sending a message or "
        "email, posting, purchasing or paying, submitting an application or form that commits the user, deleting "
        "data, changing account or security settings, accepting terms. Show exactly what will happen (recipient, "
        "amount, final text). Call it as the only tool in its turn, then act only if approved. Ask again if any "
        "detail changes. Do not ask for reversible or read-only steps. To type many entries from an attachment into "
        "a site (contacts, rows), ask once for all of them with batch set to their number: an approval also gives "
        "you the extra steps they need.",
        Props{{"action", prop("string", "Short imperative, e.g. \"Send email to jane@example.com\".")},
              {"details", prop("string", "The exact draft/values that will be submitted.")},
              {"batch", prop("integer", "How many entries you will type in, when asking once for many.")}},
        {"action", "details"}));

    // The start of `from` depends on the kind of file: rows, pages and slides count from 1,
    // characters from 0. The first row is from=1, the first character from=0.
    out.push_back(tool(
        "read_attachment",
        "Read more of a file the user attached (listed in <attachments> in their message, which shows only its "
        "first rows or lines), or of a file in this chat you downloaded or made, by its name. Rows of a sheet, pages "
        "or slides of a document, characters of a text, or a file inside a zip by its path. Results say where to go "
        "on (\"next: from=101\").",
        Props{{"attachment",
               prop("string", "The attachment's name as <attachments> gives it, or the name of a file you downloaded "
                              "or made.")},
              {"part", prop("string", "A sheet, slide, page or zip entry by name or number (\"Totals\", \"3\", "
                                      "\"trip/notes.md\").")},
              {"from", prop("integer", "First row (1 is the first under the header), page or slide (from 1), or "
                                       "character (from 0).")},
              {"count", prop("integer", "Rows (up to 500), pages, or characters to read.")}},
        {"attachment"}));

    // The three formats are listed again in validate, so a new one has to be added in both places.
    // macNames leaves this tool out, and onMac removes mentions of it from other descriptions.
    out.push_back(tool(
        "upload_file",
        "Put an attached file into the page's file input, as if the user chose it: ref is the upload button, file "
        "input, drop area, or the message box a file is pasted into (a comment or chat box) from the latest "
        "snapshot. A button that opens the file picker is fine: no picker opens, and the file goes into the input "
        "it would have opened. The user is always asked first and sees the file and the site. format: original "
        "sends the bytes as they are (any kind of file); csv sends a sheet as CSV; google_contacts_csv converts a "
        "contact list to the CSV contacts.google.com imports (part picks one file when it splits over 3,000 "
        "contacts). After it, take a snapshot to see what the site did with the file.",
        Props{{"ref", prop("string", "The upload button, file input or drop area.")},
              {"attachment",
               prop("string", "The attachment's name as <attachments> gives it, or the name of a file you made with "
                              "write_file or write_sheet, or downloaded with download_file.")},
              {"format", withKey(prop("string"), "enum", strings({"original", "csv", "google_contacts_csv"}))},
              {"sheet", prop("string", "For csv and google_contacts_csv: the sheet to convert. Defaults to the "
                                       "first.")},
              {"part", prop("integer", "For google_contacts_csv over 3,000 contacts: which file, from 1.")},
              {"tab", tabProp()}},
        {"ref", "attachment"}));

    // Unlike upload_file, it can do without `ref`, because the focused cell is then the target.
    // That is why only `attachment` is required, here and in validate.
    out.push_back(tool(
        "paste_rows",
        "Paste rows of an attached sheet, or of a table in an attached document, into a spreadsheet on the page "
        "(Google Sheets, Excel on the web) at the selected cell, as copying them from a sheet and pasting would: no "
        "file and no import picker needed. ref is the cell to start at (it is clicked first); without it they go to "
        "the focused cell. The header row comes first unless header is false; from and count pick data rows. The "
        "user is always asked first. The result says whether the page took the paste; check with a snapshot or "
        "screenshot that the rows landed.",
        Props{{"attachment", prop("string", "The attachment's name as <attachments> gives it.")},
              {"ref", prop("string", "The cell to start at.")},
              {"sheet", prop("string", "The sheet or table to paste. Defaults to the first.")},
              {"header", prop("boolean", "Paste the header row first (default true).")},
              {"from", prop("integer", "First data row (1 is the first under the header).")},
              {"count", prop("integer", "How many data rows. Defaults to all.")},
              {"tab", tabProp()}},
        {"attachment"}));

    // Each item needs only its `question`. `options` is an array of plain strings and may be left
    // out for an open question.
    JSONValue questions = prop("array");
    questions.set("minItems", 1);
    questions.set("items",
                  itemObject(Props{{"question", prop("string")},
                                   {"options", withKey(prop("array"), "items", prop("string"))},
                                   {"multiple", prop("boolean", "Allow choosing several options.")}},
                             {"question"}));
    out.push_back(tool(
        "ask_user",
        "Ask the user one or more short questions when a choice changes the outcome (which account, which date, "
        "which of several matching items) and you can't pick a sensible default. Offer options when you can; the "
        "user may also type their own answer. Call it as the only tool in its turn. Don't ask for things you can "
        "find out yourself.",
        Props{{"questions", std::move(questions)}}, {"questions"}));
    return out;
}

// The sizes in the description repeat the numbers in pageSizes(), and the enum repeats its keys
// plus "fit". A changed or added size must be entered in both functions.
JSONValue pageSizeTool() {
    return BrowserTools::tool(
        "page_size",
        "Switch the page's viewport to check a responsive layout: desktop (1280\u00d7720 CSS px, the default), tablet "
        "(1024\u00d7768), mobile (390\u00d7844), or fit (the page fills its card again, the normal browsing size). "
        "Nothing reloads. Refused when the user pressed \"Keep size\" or turned off \"Morvane can switch\"; then ask "
        "the user instead.",
        Props{{"size", withKey(prop("string"), "enum", strings({"desktop", "tablet", "mobile", "fit"}))}}, {"size"});
}

// Replaces each match from left to right and goes on after the inserted text, so a replacement
// that contains `from` is not replaced again. With an empty `to` the position stays put: "aXXb"
// without "X" becomes "aXb", then "ab". `from` must not be empty, as an empty search text matches
// at every position.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

using NameSet = std::set<std::string, std::less<>>;

const JSONValue::Object* objectOf(const JSONValue& v) { return v.objectValue(); }

// The test of the reference comes first because the member may be absent; only then is its type
// asked for.
bool isString(JSONRef r) { return r && r->isString(); }
// For arguments that mean nothing when empty, such as a url or the name of an attachment. A string
// of spaces still passes.
bool isNonEmptyString(JSONRef r) { return r && r->isString() && !r->stringValue()->empty(); }

// Checks the steps in order and reports the first one that is wrong, so the model gets one clear
// sentence to act on. With a complete click followed by a fill that has a ref but no text, the
// loop passes index 0 and returns "actions[1] (fill) needs text."
std::optional<std::string> validateAct(const JSONValue& input) {
    // press and scroll are missing on purpose: their ref is optional, as the description of act
    // says.
    static const NameSet needsRef{"click", "double_click", "fill", "select", "check",
                                  "uncheck", "hover", "focus", "drag"};
    // A missing member and one that is not an array both end up as null here, so the next line can
    // treat them like an empty list.
    const JSONValue::Array* steps = input["actions"] ? input["actions"]->arrayValue() : nullptr;
    if (!steps || steps->empty()) return "act requires a non-empty actions array.";
    for (std::size_t i = 0; i < steps->size(); ++i) {
        const JSONValue& step = (*steps)[i];
        // Counts from 0, like an index into the array the model sent.
        const std::string index = std::to_string(i);
        const JSONValue::Object* members = objectOf(step);
        // Must come before the type is read: the next line dereferences the string without a
        // further check.
        if (!members || members->empty() || !isString(step["type"]))
            return "actions[" + index + "] is missing type.";
        const std::string& type = *step["type"].stringValue();
        // Tests only that a ref is given. Whether it names an element on the page is not known
        // here.
        if (needsRef.contains(type) && !isString(step["ref"]))
            return "actions[" + index + "] (" + type + ") needs a ref.";
        // isString rather than isNonEmptyString, so a fill with "" is accepted; as fill replaces
        // the value, that is how a field gets emptied.
        if (type == "fill" && !isString(step["text"])) return "actions[" + index + "] (fill) needs text.";
        if (type == "select" && !isString(step["value"])) return "actions[" + index + "] (select) needs value.";
        // One of the three is enough, and a zero counts as given because only the type is tested.
        // {"type": "drag", "ref": "e4", "dx": 40} passes without `to` or `dy`.
        if (type == "drag") {
            const bool to = isString(step["to"]);
            const bool dx = step["dx"] && step["dx"]->isNumber();
            const bool dy = step["dy"] && step["dy"]->isNumber();
            if (!to && !dx && !dy) return "actions[" + index + "] (drag) needs `to` or dx/dy.";
        }
    }
    return std::nullopt;
}

}  // namespace

namespace BrowserTools {

// Wraps name, description and input schema into the shape all definitions here share. `required`
// should name only keys of `properties`: nothing compares the two, and with additionalProperties
// false a misspelt key would be demanded and forbidden at once.
JSONValue tool(std::string name, std::string description, JSONValue::Object properties,
               std::vector<std::string> required) {
    JSONValue::Array req;
    for (auto& r : required) req.emplace_back(std::move(r));
    JSONValue schema = JSONValue::object({{"type", "object"},
                                          {"properties", JSONValue(std::move(properties))},
                                          {"required", JSONValue(std::move(req))},
                                          {"additionalProperties", false}});
    return JSONValue::object({{"name", JSONValue(std::move(name))},
                              {"description", JSONValue(std::move(description))},
                              {"input_schema", std::move(schema)},
                              {"eager_input_streaming", true}});
}

// Built once and copied into each tool that takes a tab, which keeps the wording the same
// everywhere.
const JSONValue& tabProp() {
    static const JSONValue value =
        prop("string", "Tab id from <browser_state> (e.g. \"t1a2b\"). Defaults to the active tab.");
    return value;
}

// Definitions whose text and schema belong to the tool classes themselves; here they are only
// collected. A tool added to this list also needs a branch in validate if its input has rules to
// check.
const std::vector<JSONValue>& delegatedDefinitions() {
    static const std::vector<JSONValue> value{WriteFileTool::definition(), WriteSheetTool::definition(), DownloadFileTool::definition(),
                                              SidebarTool::definition(),
                                              SkillTools::readDefinition(), SkillTools::writeDefinition(),
                                              RunScriptTool::definition()};
    return value;
}

// The full list in a fixed order: page tools, attachment and user tools, page_size, then the
// delegated ones. The first two groups are fresh vectors, so their items can be moved; the
// delegated list is a shared constant and has to be copied.
const std::vector<JSONValue>& definitions() {
    static const std::vector<JSONValue> value = [] {
        std::vector<JSONValue> out = pageTools();
        for (auto& d : attachmentAndUserTools()) out.push_back(std::move(d));
        out.push_back(pageSizeTool());
        for (const auto& d : delegatedDefinitions()) out.push_back(d);
        return out;
    }();
    return value;
}

// Width and height in CSS pixels. "fit" has no entry because it has no fixed size, so code that
// looks a size up must handle it separately, as validate does.
const std::map<std::string, std::pair<int, int>, std::less<>>& pageSizes() {
    static const std::map<std::string, std::pair<int, int>, std::less<>> value{
        {"desktop", {1280, 720}}, {"tablet", {1024, 768}}, {"mobile", {390, 844}}};
    return value;
}

// Every name validate accepts, apart from those in macLocalNames(). As a set, it takes a name that
// comes from both the definitions and the list below just once.
const NameSet& names() {
    static const NameSet value = [] {
        NameSet out;
        for (const auto& d : definitions())
            if (const std::string* n = d["name"].stringValue()) out.insert(*n);
        // The side tools and skills answer to their names before their definitions join the list.
        for (const char* n : {"write_file", "write_sheet", "download_file", "sidebar", "read_skill", "write_skill",
                              "run_script"})
            out.insert(n);
        return out;
    }();
    return value;
}

// The tools offered on the Mac, written out by hand, so a new tool does not appear there until it
// is added. upload_file, paste_rows, page_size and sidebar are not in it, and the agent's system
// text tells the model that the first two do not exist.
const NameSet& macNames() {
    static const NameSet value{"snapshot",  "act",        "navigate",   "tabs",        "find",
                               "read_text", "screenshot", "request_action_confirmation",
                               "ask_user",  "read_attachment",        "write_file",  "write_sheet",
                               "run_script", "read_skill", "write_skill", "download_file"};
    return value;
}

// Holds the same names as AgentToolNames::waitForTheUser, which is what the agent loop asks. Keep
// the two lists equal.
const NameSet& waitForTheUser() {
    static const NameSet value{"request_action_confirmation", "ask_user", "write_skill"};
    return value;
}

// The counterpart of AgentToolNames::ownDeadline; a name added to one belongs in the other too.
const NameSet& ownDeadline() {
    static const NameSet value{"run_script"};
    return value;
}

// Kept apart from definitions(), so neither definitions(only) nor macDefinitions returns it.
// Whoever wants it in a request has to add this list.
const std::vector<JSONValue>& macLocalDefinitions() {
    static const std::vector<JSONValue> value{MessagesTool::definition()};
    return value;
}

// Derived from the definitions, so a tool added to macLocalDefinitions() is known to validate
// without another edit.
const NameSet& macLocalNames() {
    static const NameSet value = [] {
        NameSet out;
        for (const auto& d : macLocalDefinitions())
            if (const std::string* n = d["name"].stringValue()) out.insert(*n);
        return out;
    }();
    return value;
}

// Keeps the order of the full list, whatever the order in the set, and returns copies the caller
// may change. A name in `only` that has no definition is passed over without an error.
std::vector<JSONValue> definitions(const NameSet& only) {
    std::vector<JSONValue> out;
    for (const auto& d : definitions()) {
        const std::string* n = d["name"].stringValue();
        // NameSet compares with std::less<>, so a string_view can be looked up without building a
        // string first. A definition without a string name is looked up as the empty name.
        if (only.contains(n ? std::string_view(*n) : std::string_view())) out.push_back(d);
    }
    return out;
}

// Rewords the copies that definitions(only) returns, so the shared list keeps its wording. Only
// the description of the tool itself goes through onMac; those of its arguments stay as they are.
std::vector<JSONValue> macDefinitions(const NameSet& only) {
    std::vector<JSONValue> out = definitions(only);
    for (auto& d : out) {
        const JSONValue::Object* members = d.objectValue();
        if (!members || members->empty()) continue;
        if (const std::string* text = d["description"].stringValue()) d.set("description", onMac(*text));
    }
    return out;
}

// Turns descriptions written for the tablet into ones for this computer by replacing exact
// phrases. Matching is literal, so a phrase reworded in a tool's description stops matching and
// must be changed in this table too.
std::string onMac(std::string_view text) {
    struct Words {
        std::string_view tablet;
        std::string here;
    };
    // The rows are applied from top to bottom, each to the result of the one before. The sentence
    // about upload_file is listed with a leading and with a trailing space: "Saved. To put it on a
    // site, use upload_file with its name." loses it through the first form and becomes "Saved.",
    // while a text that begins with the sentence needs the second.
    static const Words words[] = {
        {"this iPad", std::string(PlatformWords::thisComputer)},
        {"the iPad's", std::string(PlatformWords::theComputer) + "'s"},
        {"the iPad", std::string(PlatformWords::theComputer)},
        // This edition offers no upload_file tool: the texts tell of none.
        {" To put it on a site, use upload_file with its name.", ""},
        {"To put it on a site, use upload_file with its name. ", ""},
        {"; to put it on a site, use upload_file with its name.", "."},
        {", or put it on a site with upload_file, each by the name", ", each by the name"},
        {", and with upload_file to put it on a site.", "."},
        {"read_attachment, write_sheet or upload_file", "read_attachment or write_sheet"},
        {"Use that name to revise or upload it.", "Use that name to revise it."},
    };
    std::string out(text);
    for (const auto& w : words) out = replaceAll(std::move(out), w.tablet, w.here);
    return out;
}

// Returns nothing when the call may run, else the sentence for the model, which is the contract of
// ToolInputCheck. The name is tested first, then the shape of the input, then the rules of the one
// tool, so each branch can rely on a known name and an object. A tool without a branch falls
// through to the end and is accepted.
std::optional<std::string> validate(std::string_view name, const JSONValue& input) {
    // macLocalNames() is asked as well because its tools are not part of definitions(), from which
    // names() is built. The test covers known names, not offered ones: upload_file passes although
    // macNames() lacks it.
    if (!names().contains(name) && !macLocalNames().contains(name)) return "Unknown tool " + std::string(name) + ".";
    if (!input.isObject()) return "Tool input must be an object.";

    if (name == "act") return validateAct(input);
    if (name == MessagesTool::name) return MessagesTool::validate(input);
    if (name == SkillTools::readName || name == SkillTools::writeName) return SkillTools::validate(name, input);
    if (name == DownloadFileTool::name) return DownloadFileTool::validate(input);
    if (name == "navigate") {
        // An empty string counts as not given: {"url": "", "query": "weather"} passes because of
        // the query, while two empty strings are refused.
        if (isNonEmptyString(input["url"]) || isNonEmptyString(input["query"])) return std::nullopt;
        return "navigate requires url or query.";
    }
    if (name == "tabs") {
        static const NameSet actions{"list", "open", "switch", "close"};
        const std::string* action = input["action"].stringValue();
        if (!action || !actions.contains(*action)) return "tabs requires action: list, open, switch, or close.";
        // These two need a named tab, although the schema describes `tab` as defaulting to the
        // active one. Without this, a close with no handle would be let through.
        if ((*action == "switch" || *action == "close") && !isString(input["tab"]))
            return "tabs " + *action + " requires tab.";
        return std::nullopt;
    }
    if (name == "request_action_confirmation") {
        if (!isString(input["action"]) || !isString(input["details"]))
            return "request_action_confirmation requires action and details.";
        // Optional, and an explicit null is treated like a missing value. Otherwise it must be a
        // number from 1 up: 0 and "12" are both refused. The type is tested before numberValue()
        // is dereferenced.
        JSONRef batch = input["batch"];
        if (!batch || batch->isNull()) return std::nullopt;
        if (batch->isNumber() && *batch->numberValue() >= 1) return std::nullopt;
        return "batch must be a number of entries, 1 or more.";
    }
    if (name == "read_attachment")
        return isNonEmptyString(input["attachment"]) ? std::nullopt
                                                     : std::optional<std::string>("read_attachment requires attachment.");
    if (name == "upload_file") {
        if (!isNonEmptyString(input["attachment"]) || !isNonEmptyString(input["ref"]))
            return "upload_file requires ref and attachment.";
        // The format may be left out, so it is compared with the known ones only when a string is
        // there.
        if (const std::string* format = input["format"].stringValue()) {
            static const NameSet formats{"original", "csv", "google_contacts_csv"};
            if (!formats.contains(*format)) return "format must be original, csv or google_contacts_csv.";
        }
        return std::nullopt;
    }
    if (name == "paste_rows")
        return isNonEmptyString(input["attachment"]) ? std::nullopt
                                                     : std::optional<std::string>("paste_rows requires attachment.");
    if (name == "page_size") {
        const std::string* size = input["size"].stringValue();
        // "fit" is tested by itself because pageSizes() holds only the fixed sizes.
        if (size && (*size == "fit" || pageSizes().contains(*size))) return std::nullopt;
        return "page_size requires size: desktop, tablet, mobile, or fit.";
    }
    if (name == "ask_user") {
        // Null when the member is missing or is no array; the loop below runs only once that has
        // been ruled out.
        const JSONValue::Array* questions = input["questions"] ? input["questions"]->arrayValue() : nullptr;
        bool ok = questions && !questions->empty();
        if (ok)
            for (const auto& q : *questions) {
                // One bad item fails the whole call, since the error speaks of all the questions
                // together. Two questions of which the second is "" are refused.
                const JSONValue::Object* members = q.objectValue();
                if (!members || members->empty() || !isNonEmptyString(q["question"])) ok = false;
            }
        return ok ? std::nullopt : std::optional<std::string>("ask_user requires questions, each with a question.");
    }
    // The remaining branches hand the input to the tool's own class, which keeps its rules next to
    // its definition.
    if (name == WriteFileTool::name) return WriteFileTool::validate(input);
    if (name == WriteSheetTool::name) return WriteSheetTool::validate(input);
    if (name == RunScriptTool::name) return RunScriptTool::validate(input);
    if (name == SidebarTool::name) return SidebarTool::validate(input);
    // snapshot, find, read_text and screenshot need nothing more; the side tools check their own.
    return std::nullopt;
}

}  // namespace BrowserTools

}  // namespace morvane
