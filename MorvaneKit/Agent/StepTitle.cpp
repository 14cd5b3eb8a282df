/*
 * Words tool calls for the user: a title with an icon for one step, a short label, or one line for
 * a whole run. stepTitle compares the tool name with one known name after another, builds many
 * titles through phrase and leaves others to the tool's own class. actTitle and heldStepTitle both
 * draw on actWords, so a running action and a held one name the same subject. humanLabel and
 * summary keep their own wording, so a new tool or action type has to be considered in each of
 * them. No state is kept between calls, and an input field that yields no string changes the
 * wording instead of stopping the work.
 */
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Skills/SkillTools.h"

#include "MorvaneKit/Agent/WriteFileTool.h"
#include "MorvaneKit/Agent/WriteSheetTool.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <algorithm>
#include <array>
#include <set>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/DownloadFileTool.h"
#include "MorvaneKit/Agent/MessagesTool.h"
#include "MorvaneKit/Agent/RunScriptTool.h"
#include "MorvaneKit/Agent/SidebarTool.h"

namespace morvane::BrowserTools {

using namespace Text;

namespace {

using Phase = StepTitle::Phase;

// The result is null when the field yields no string, so callers test it or pass it to quoted or
// orEmpty, which both take null.
const std::string* str(const JSONValue& input, std::string_view key) { return input[key].stringValue(); }

// Verb and subject are joined with nothing between them, so a subject must bring its own leading
// space: "Clicked" and " “Save”" give "Clicked “Save”". The verb is copied into the title, so the
// three views need to last only as long as the call.
StepTitle phrase(Phase phase, std::string_view running, std::string_view done, std::string_view failed,
                 std::string icon, std::string subject = {}) {
    std::string_view verb = phase == Phase::running ? running : phase == Phase::done ? done : failed;
    return StepTitle{std::string(verb) + subject, std::move(icon)};
}

std::string navigateSite(const std::string& url) {
    auto parsed = URL::parse(url);
    if (!parsed) return url;
    auto host = parsed->host();
    if (!host) return url;
    return std::string(withoutLeadingWWW(*host));
}

// Swaps the extension of the last path component, or adds one where there is none: in
// "data/report.xlsx" base is 5 and dot is 11, which gives "data/report.csv".
std::string withCSVExtension(std::string name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // The search covers folder names too, which is why the dot must lie beyond base: in
    // "my.dir/file" dot is 2 and base is 7, so nothing is cut and the result is "my.dir/file.csv".
    const std::size_t dot = name.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot != std::string::npos && dot > base) name.erase(dot);
    return name + ".csv";
}

// One action's words: what the step shows while it runs, once done, when it failed, and
// while it waits for the user ("click", as in "Held for your OK: click …").
struct ActWords {
    // actWords fills these views from string literals, which live as long as the program. A string
    // built at run time would leave them dangling, which is why icon and subject own their text.
    std::string_view running, done, failed, held;
    std::string icon;
    // Empty, or starting with a space, because it is appended straight after one of the verbs.
    std::string subject;
};

// Maps one action to its words by its type. Most subjects are the element's name, and without a
// known name the verb stands alone.
ActWords actWords(const JSONValue& action, const RefName& refName) {
    std::optional<std::string> element;
    // refName may be an empty std::function, and calling one throws, so it is tested first. The
    // optional keeps the name alive for elementName, which points into it.
    if (const std::string* ref = str(action, "ref"); ref && refName) element = refName(*ref);
    const std::string* elementName = element ? &*element : nullptr;
    const std::string type = str(action, "type") ? *str(action, "type") : std::string();
    if (type == "click" || type == "double_click")
        return {"Clicking", "Clicked", "Couldn't click", "click", "cursorarrow.click", quoted(elementName, 40)};
    if (type == "fill") {
        // With text "hi" and an element named "Email" the subject is " “hi” into “Email”". Without
        // text, quoted gives nothing and " into “Email”" is left, which still reads well after the
        // verb.
        std::string subject = quoted(str(action, "text"), 28);
        if (elementName) subject += " into \u201c" + *elementName + "\u201d";
        return {"Typing", "Typed", "Couldn't type", "type", "keyboard", subject};
    }
    // Names the value chosen and not the element it is chosen in.
    if (type == "select")
        return {"Choosing", "Chose", "Couldn't choose", "choose", "filemenu.and.selection", quoted(str(action, "value"), 40)};
    if (type == "check") return {"Checking", "Checked", "Couldn't check", "check", "checkmark.square", quoted(elementName, 40)};
    if (type == "uncheck") return {"Unchecking", "Unchecked", "Couldn't uncheck", "uncheck", "square", quoted(elementName, 40)};
    if (type == "hover")
        return {"Hovering over", "Hovered over", "Couldn't hover over", "hover over", "cursorarrow.rays", quoted(elementName, 40)};
    // A press without a key is shown as Enter, and a scroll without a direction, further down, as
    // down.
    if (type == "press")
        return {"Pressing", "Pressed", "Couldn't press", "press", "keyboard",
                " " + (str(action, "key") ? *str(action, "key") : std::string("Enter"))};
    if (type == "scroll")
        return {"Scrolling", "Scrolled", "Couldn't scroll", "scroll", "arrow.up.and.down",
                " " + (str(action, "direction") ? *str(action, "direction") : std::string("down"))};
    if (type == "drag") return {"Dragging", "Dragged", "Couldn't drag", "drag", "hand.draw", quoted(elementName, 40)};
    if (type == "focus") return {"Focusing", "Focused", "Couldn't focus", "focus", "scope", quoted(elementName, 40)};
    // Reached for an unknown or missing type, with general words and no subject.
    return {"Acting", "Acted", "Action failed", "act", "cursorarrow", {}};
}

// Names an act by its first action and counts the rest, whereas heldStepTitle names the action
// that waits.
StepTitle actTitle(const JSONValue& input, Phase phase, const RefName& refName) {
    const JSONValue::Array* steps = input["actions"] ? input["actions"]->arrayValue() : nullptr;
    if (!steps || steps->empty()) return phrase(phase, "Acting", "Acted", "Action failed", "cursorarrow");
    ActWords words = actWords(steps->front(), refName);
    StepTitle title = phrase(phase, words.running, words.done, words.failed, std::move(words.icon), std::move(words.subject));
    // The first action is already named, so three actions add " +2 more".
    if (steps->size() >= 2) title.text += " +" + std::to_string(steps->size() - 1) + " more";
    return title;
}

// One action in a few lowercase words for humanLabel, which joins several of them and capitalizes
// the first.
std::string stepLabel(const JSONValue& step) {
    const std::string* type = str(step, "type");
    if (!type) return "?";
    // A fill without text, like a press without a key, falls through to its bare type name below.
    if (*type == "fill")
        if (const std::string* text = str(step, "text")) return "type \u201c" + graphemePrefix(*text, 24) + "\u201d";
    if (*type == "press")
        if (const std::string* key = str(step, "key")) return "press " + *key;
    // The type itself serves as the label, so "double_click" becomes "double click" and a new type
    // needs no entry here.
    std::string out = *type;
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

std::string orEmpty(const std::string* s) { return s ? *s : std::string(); }

// Zero gives an empty string, which summary leaves out. The singular is a whole phrase used as it
// stands, while the plural gets the number in front: 1 gives "typed once", 3 gives "3 typing
// steps".
std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    if (n == 0) return {};
    if (n == 1) return std::string(one);
    return std::to_string(n) + " " + std::string(many);
}

}  // namespace

std::string quoted(const std::string* text, std::size_t limit) {
    if (!text || text->empty()) return {};
    std::string shown = *text;
    // The ellipsis takes one of the limit's places: at limit 40, a text of 41 graphemes is shown
    // as 39 and "…". Counting graphemes keeps an accented letter or an emoji whole. The limit must
    // be at least 1, as the subtraction is unsigned.
    if (graphemeCount(*text) > limit) shown = graphemePrefix(*text, limit - 1) + "\u2026";
    return " \u201c" + shown + "\u201d";
}

// The first name that matches returns, and a name that matches nothing gets the general title at
// the end. The phase only picks among the wordings; the input decides the subject and sometimes
// the icon.
StepTitle stepTitle(std::string_view name, const JSONValue& input, Phase phase, const RefName& refName) {
    if (name == "snapshot")
        return phrase(phase, "Reading the page", "Read the page", "Couldn't read the page", "doc.text.magnifyingglass");
    if (name == "read_text")
        return phrase(phase, "Reading the text", "Read the text", "Couldn't read the text", "text.alignleft");
    if (name == "find") {
        // The first of name, text and role that is present wins, even when it is empty, in which
        // case the title has no subject.
        const std::string* subject = str(input, "name");
        if (!subject) subject = str(input, "text");
        if (!subject) subject = str(input, "role");
        return phrase(phase, "Finding", "Found", "Couldn't find", "magnifyingglass", quoted(subject, 40));
    }
    if (name == "screenshot") {
        if (input["annotate"].boolValue() == true)
            return phrase(phase, "Taking a screenshot with labels", "Took a screenshot with labels",
                          "Screenshot failed", "camera.viewfinder");
        return phrase(phase, "Taking a screenshot", "Took a screenshot", "Screenshot failed", "camera.viewfinder");
    }
    if (name == "navigate") {
        // A query that isn't empty takes precedence over url, so a call with both is shown as a
        // search. humanLabel and summary apply the same test.
        if (const std::string* query = str(input, "query"); query && !query->empty())
            return phrase(phase, "Searching", "Searched", "Search failed", "magnifyingglass", quoted(query, 40));
        const std::string url = orEmpty(str(input, "url"));
        // Three values of url are commands and not addresses, so they have to be dealt with before
        // navigateSite is given the text.
        if (url == "back") return phrase(phase, "Going back", "Went back", "Couldn't go back", "arrow.left");
        if (url == "forward")
            return phrase(phase, "Going forward", "Went forward", "Couldn't go forward", "arrow.right");
        if (url == "reload") return phrase(phase, "Reloading", "Reloaded", "Couldn't reload", "arrow.clockwise");
        return phrase(phase, "Opening", "Opened", "Couldn't open", "globe", " " + navigateSite(url));
    }
    if (name == "tabs") {
        const std::string action = orEmpty(str(input, "action"));
        if (action == "open")
            return phrase(phase, "Opening a tab", "Opened a tab", "Couldn't open a tab", "plus.square.on.square");
        if (action == "switch")
            return phrase(phase, "Switching tabs", "Switched tabs", "Couldn't switch tabs", "square.on.square");
        if (action == "close")
            return phrase(phase, "Closing a tab", "Closed a tab", "Couldn't close the tab", "xmark.square");
        // Any other action, or none, is shown as a look at the tabs.
        return phrase(phase, "Checking tabs", "Checked tabs", "Couldn't list tabs", "square.on.square");
    }
    if (name == "act") return actTitle(input, phase, refName);
    if (name == DownloadFileTool::name) return DownloadFileTool::stepTitle(input, phase, refName);
    if (name == "page_size") {
        const std::string size = orEmpty(str(input, "size"));
        // Only a size listed in pageSizes() is named, together with its two numbers. Another value
        // gets the title about fitting the page to its card.
        if (auto found = pageSizes().find(size); found != pageSizes().end()) {
            const std::string icon = size == "mobile" ? "iphone" : size == "tablet" ? "ipad.landscape" : "display";
            return phrase(phase, "Switching to", "Switched to", "Couldn't switch to", icon,
                          " " + size + ", " + std::to_string(found->second.first) + " \u00d7 " +
                              std::to_string(found->second.second));
        }
        return phrase(phase, "Fitting the page to its card", "Fitted the page to its card",
                      "Couldn't change the page size", "arrow.up.left.and.arrow.down.right");
    }
    if (name == "request_action_confirmation")
        return phrase(phase, "Reviewing action", "Action confirmed", "Action not confirmed", "checkmark.shield");
    if (name == "read_attachment") {
        std::string subject = " " + (str(input, "attachment") ? *str(input, "attachment") : std::string("the file"));
        if (const std::string* part = str(input, "part")) subject += ", " + *part;
        return phrase(phase, "Reading", "Read", "Couldn't read", "doc.text", subject);
    }
    if (name == "upload_file") {
        std::string file = str(input, "attachment") ? *str(input, "attachment") : std::string("the file");
        const std::string format = orEmpty(str(input, "format"));
        // These two formats send the file as CSV, so the title shows the name with that extension:
        // "people.xlsx" appears as "people.csv".
        if (format == "google_contacts_csv" || format == "csv") file = withCSVExtension(file);
        return phrase(phase, "Uploading", "Uploaded", "Couldn't upload", "arrow.up.doc", " " + file);
    }
    if (name == "paste_rows")
        return phrase(phase, "Pasting rows from", "Pasted rows from", "Couldn't paste rows from", "tablecells",
                      " " + (str(input, "attachment") ? *str(input, "attachment") : std::string("the file")));
    if (name == "ask_user") {
        const JSONValue::Array* questions = input["questions"] ? input["questions"]->arrayValue() : nullptr;
        // A missing list counts as one question, and an empty one also reads "a question", since
        // the plural starts at two.
        const std::size_t count = questions ? questions->size() : 1;
        const std::string subject = count < 2 ? " a question" : " " + std::to_string(count) + " questions";
        // A cancelled question is one event, whatever it asked.
        return phrase(phase, "Asking you", "Asked you", "Question cancelled", "questionmark.bubble",
                      phase == Phase::failed ? std::string() : subject);
    }
    if (name == SkillTools::readName || name == SkillTools::writeName) return SkillTools::stepTitle(name, input, phase);
    if (name == WriteFileTool::name) return WriteFileTool::stepTitle(input, phase);
    if (name == WriteSheetTool::name) return WriteSheetTool::stepTitle(input, phase);
    if (name == RunScriptTool::name) return RunScriptTool::stepTitle(input, phase, std::nullopt);
    if (name == SidebarTool::name) return SidebarTool::stepTitle(input, phase, refName);
    if (name == MessagesTool::name) return MessagesTool::stepTitle(input, phase);
    // The joined strings below are temporaries passed as views. They last until the return
    // statement is done, and phrase has copied the chosen one by then.
    const std::string n(name);
    return phrase(phase, "Running " + n, "Ran " + n, n + " failed", "wrench.and.screwdriver");
}

StepTitle heldStepTitle(std::string_view name, const JSONValue& input, std::optional<std::size_t> action,
                        const RefName& refName) {
    // The && binds tighter than the ?:, so steps is null for every tool other than act, and the
    // next line then falls back to the failed title.
    const JSONValue::Array* steps = name == "act" && input["actions"] ? input["actions"]->arrayValue() : nullptr;
    if (!steps || steps->empty()) return stepTitle(name, input, Phase::failed, refName);
    // An index past the end is treated like a missing one: with three actions, 1 picks the second,
    // while 5 or no index picks the third.
    const std::size_t at = action && *action < steps->size() ? *action : steps->size() - 1;
    ActWords words = actWords((*steps)[at], refName);
    // The subject already begins with a space, so this gives, for example, "Held for your OK:
    // click “Send”".
    return {"Held for your OK: " + std::string(words.held) + words.subject, std::move(words.icon)};
}

// A label without phase or icon. Its wording is separate from stepTitle's, so a change to one does
// not reach the other, except for the messages tool, whose running title is used here as well.
std::string humanLabel(std::string_view name, const JSONValue& input) {
    if (name == "snapshot") return "Reading page";
    if (name == "read_text") return "Reading text";
    if (name == "screenshot") return "Taking screenshot";
    if (name == "request_action_confirmation") return "Asking for approval";
    if (name == "ask_user") return "Asking you a question";
    if (name == "write_skill") return "Drafting a skill";
    if (name == "navigate") {
        if (const std::string* query = str(input, "query"); query && !query->empty())
            return "Searching \u201c" + graphemePrefix(*query, 40) + "\u201d";
        const std::string url = orEmpty(str(input, "url"));
        if (url == "back") return "Back";
        if (url == "forward") return "Forward";
        if (url == "reload") return "Reload";
        auto parsed = URL::parse(url);
        auto host = parsed ? parsed->host() : std::nullopt;
        // Shows the host as parsed, with any leading www, unlike navigateSite. Without a host the
        // text of url is shown as it came.
        return "Opening " + (host ? *host : url);
    }
    if (name == "tabs") return "Tabs: " + orEmpty(str(input, "action"));
    if (name == "sidebar") return "Sidebar: " + orEmpty(str(input, "action"));
    if (name == "page_size") return "Page size: " + orEmpty(str(input, "size"));
    if (name == "find") {
        // The same order of precedence as in stepTitle.
        for (const char* key : {"name", "text", "role"})
            if (const std::string* s = str(input, key)) return "Finding " + *s;
        return "Finding elements";
    }
    auto attachmentOr = [&](const char* key, const char* fallback) {
        const std::string* s = str(input, key);
        return s ? *s : std::string(fallback);
    };
    if (name == "read_attachment") return "Reading " + attachmentOr("attachment", "a file");
    if (name == "upload_file") return "Uploading " + attachmentOr("attachment", "a file");
    if (name == "paste_rows") return "Pasting rows from " + attachmentOr("attachment", "a file");
    if (name == "write_file" || name == "write_sheet") return "Writing " + attachmentOr("name", "a file");
    if (name == "download_file") {
        const std::string* url = str(input, "url");
        auto parsed = url ? URL::parse(*url) : std::nullopt;
        if (!parsed) return "Downloading a file";
        // Takes the last piece of the path as the file name, once trailing slashes are dropped:
        // "/files/report.pdf/" gives "report.pdf". The loop stops at one character, so a bare "/"
        // survives it, leaves an empty last piece and is shown as "/".
        std::string path = parsed->path();
        while (path.size() > 1 && path.ends_with('/')) path.pop_back();
        const std::size_t slash = path.rfind('/');
        std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        return "Downloading " + (last.empty() ? std::string("/") : last);
    }
    if (name == "read_skill") return "Reading the " + orEmpty(str(input, "name")) + " skill";
    if (name == "run_script") return "Running " + attachmentOr("title", "a script");
    if (name == MessagesTool::name) return MessagesTool::stepTitle(input, Phase::running).text;
    if (name == "act") {
        const JSONValue::Array* steps = input["actions"] ? input["actions"]->arrayValue() : nullptr;
        // An act without a list of actions gives an empty label, so callers must be ready for one.
        if (!steps) return {};
        std::string out;
        // At most three actions are spelled out; the rest are only counted below.
        for (std::size_t i = 0; i < steps->size() && i < 3; ++i) {
            if (i) out += ", ";
            out += stepLabel((*steps)[i]);
        }
        // Capitalizes the first grapheme and not the first byte, so a character of several bytes
        // is not split. The rest is cut by the length of the original prefix, because the
        // uppercase form may have another length.
        if (!out.empty()) out = uppercased(graphemePrefix(out, 1)) + out.substr(graphemePrefix(out, 1).size());
        // Five actions give three labels and " +2".
        if (steps->size() > 3) out += " +" + std::to_string(steps->size() - 3);
        return out;
    }
    return std::string(name);
}

namespace {

// The action of an act the user could be waiting on: its last, where the send was held.
const JSONValue* lastAction(const JSONValue& input) {
    // Gives null for a missing list as well as for an empty one, which redoes takes as nothing to
    // compare.
    const JSONValue::Array* steps = input["actions"] ? input["actions"]->arrayValue() : nullptr;
    return steps && !steps->empty() ? &steps->back() : nullptr;
}

// Whether `later`, a call that went through, does again what the held call `first` waited on:
// the same act on the same element (refs name an element for as long as the page has it), or
// the very same call of another tool.
bool redoes(const std::pair<std::string, JSONValue>& later, const std::pair<std::string, JSONValue>& first) {
    if (later.first != first.first) return false;
    // Outside act the whole input has to be equal, so a call repeated with one changed field is
    // not a redo.
    if (first.first != "act") return later.second == first.second;
    const JSONValue* waited = lastAction(first.second);
    const JSONValue::Array* steps = later.second["actions"] ? later.second["actions"]->arrayValue() : nullptr;
    if (!waited || !steps) return false;
    const std::string type = orEmpty(str(*waited, "type"));
    const std::string* ref = str(*waited, "ref");
    // The later act may hold other actions too, as one match is enough. If a click on ref "7" was
    // waiting, a later fill followed by a click on "7" matches, and a click on "8" does not.
    return std::any_of(steps->begin(), steps->end(), [&](const JSONValue& step) {
        const std::string* stepRef = str(step, "ref");
        // When the waiting action had no ref, such as a key press, the type alone decides.
        return orEmpty(str(step, "type")) == type && (!ref || (stepRef && *stepRef == *ref));
    });
}

}  // namespace

std::string summary(const std::vector<std::pair<std::string, JSONValue>>& calls, const std::vector<bool>& failed,
                    const std::vector<bool>& held) {
    // True for a call neither held nor failed. Positions past the end of either list count as
    // unmarked, which is what lets the default empty lists work.
    auto went = [&](std::size_t i) { return !(i < held.size() && held[i]) && !(i < failed.size() && failed[i]); };
    std::size_t searches = 0, sites = 0, clicks = 0, typing = 0, reads = 0, fileReads = 0, unnamedWrites = 0, downloads = 0,
                sidebar = 0, scripts = 0, other = 0, shots = 0, failures = 0, holds = 0;
    // Names are kept in a set so that a file written several times counts once.
    std::set<std::string> written;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto& [name, input] = calls[i];
        // A held call did not do what its kind says either, and the user is to know it waits on them.
        if (i < held.size() && held[i]) {
            // Once the user allowed it and it was done again, what it held went: the redo tells it.
            bool redone = false;
            // Only later calls that went through can settle a hold; a repeat that was itself held
            // or failed does not. If calls 0 and 1 are both held and call 2 does the same again,
            // neither counts.
            for (std::size_t j = i + 1; j < calls.size() && !redone; ++j) redone = went(j) && redoes(calls[j], calls[i]);
            if (!redone) ++holds;
            // Leaves before the failure test, so a call marked both held and failed is never
            // counted as a failure.
            continue;
        }
        // A call that failed did not do what its kind says: it is counted as a failure only.
        if (i < failed.size() && failed[i]) {
            ++failures;
            continue;
        }
        if (name == "read_attachment") {
            ++fileReads;
        } else if (name == "navigate") {
            const std::string* query = str(input, "query");
            (query && !query->empty() ? searches : sites) += 1;
        } else if (name == "snapshot" || name == "read_text" || name == "find") {
            ++reads;
        } else if (name == "screenshot") {
            ++shots;
        } else if (name == "write_file" || name == "write_sheet") {
            const std::string* fileName = str(input, "name");
            const std::string trimmed = fileName ? trimmingWhitespaceAndNewlines(*fileName) : std::string();
            // Names that differ only in case or outer spaces are taken as the same file, so
            // "Report.csv" and "report.csv " count once. Writes without a name can't be matched to
            // each other, so each of them counts.
            if (!trimmed.empty()) written.insert(lowercased(trimmed));
            else ++unnamedWrites;
        } else if (name == "download_file") {
            ++downloads;
        } else if (name == "run_script") {
            ++scripts;
        } else if (name == "sidebar") {
            (orEmpty(str(input, "action")) == "list" ? reads : sidebar) += 1;
        } else if (name == "act") {
            // An act counts by its actions and not as one call: two clicks and a fill add 2 to
            // clicks and 1 to typing. Without a list it adds nothing.
            if (const JSONValue::Array* steps = input["actions"] ? input["actions"]->arrayValue() : nullptr)
                for (const auto& step : *steps) {
                    const std::string type = orEmpty(str(step, "type"));
                    // Types not named in these two tests, such as select, check, drag or an
                    // unknown one, count as clicks.
                    if (type == "fill" || type == "press") ++typing;
                    else if (type == "hover" || type == "scroll" || type == "focus") ++other;
                    else ++clicks;
                }
        } else {
            ++other;
        }
    }
    std::vector<std::string> parts;
    // The order here is the order of importance: only the first three phrases are shown, so holds
    // and failures come before ordinary work.
    for (std::string p : {counted(holds, "1 step not sent without your OK", "steps not sent without your OK"),
                          counted(failures, "1 step failed", "steps failed"),
                          counted(searches, "searched once", "searches"), counted(sites, "opened a site", "sites opened"),
                          counted(clicks, "1 click", "clicks"), counted(typing, "typed once", "typing steps"),
                          counted(reads, "read 1 page view", "page reads"), counted(fileReads, "read a file", "files read"),
                          counted(unnamedWrites + written.size(), "wrote a file", "files written"),
                          counted(downloads, "downloaded a file", "files downloaded"),
                          counted(sidebar, "1 sidebar change", "sidebar changes"),
                          counted(scripts, "ran a script", "scripts run"), counted(other, "1 other step", "other steps")})
        if (!p.empty()) parts.push_back(std::move(p));
    // Screenshots lead; at most three phrases are shown.
    if (shots > 0) parts.insert(parts.begin(), shots == 1 ? std::string("1 screenshot") : std::to_string(shots) + " screenshots");
    std::string out;
    // One screenshot, one failure, two clicks and one fill make four phrases: "1 screenshot, 1
    // step failed, 2 clicks +1 more". The last number counts phrases left out, not steps.
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) out += (i ? ", " : "") + parts[i];
    if (parts.size() > 3) out += " +" + std::to_string(parts.size() - 3) + " more";
    return out;
}

}  // namespace morvane::BrowserTools
