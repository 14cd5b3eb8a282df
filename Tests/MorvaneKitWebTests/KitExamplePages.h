#pragma once
// Pages made of a UI kit's own examples, served with the kit's installed files, and the agent
// acting on every control of them as a user would: each example in a region of its own, each
// control filled, checked, chosen or clicked by its role through the agent's act.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/PlaywrightVerdict.h"
#include "Tests/Support/TestPaths.h"

namespace morvane::test::kits {

namespace fs = std::filesystem;

inline fs::path peersFolder() { return fs::path(MORVANE_BINARY_DIR) / "npm-peers"; }
inline fs::path modulesFolder() { return peersFolder() / "node_modules"; }

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

inline std::string attributeText(std::string text) {
    replaceAll(text, "&", "&amp;");
    replaceAll(text, "\"", "&quot;");
    replaceAll(text, "<", "&lt;");
    return text;
}

// Serves the installed packages under /nm/ and the pages made of the examples (/page/N).
class KitServer {
public:
    KitServer() : server_(std::move(*LoopbackServer::start())) {
        server_->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            const std::string& path = request.path;
            if (path.find("..") != std::string::npos) return responder.send(404, "missing");
            if (path.starts_with("/page/")) {
                const std::size_t n = std::strtoul(path.c_str() + 6, nullptr, 10);
                if (n >= pages_.size()) return responder.send(404, "missing");
                return responder.send(200, pages_[n], "text/html");
            }
            const fs::path file = path.starts_with("/nm/") ? modulesFolder() / path.substr(4) : fs::path();
            std::error_code error;
            if (file.empty() || !fs::is_regular_file(file, error)) return responder.send(404, "missing");
            responder.send(200, slurp(file), typeOf(file));
        });
    }
    std::string add(std::string page) {
        pages_.push_back(std::move(page));
        return server_->url("/page/" + std::to_string(pages_.size() - 1));
    }

private:
    static std::string typeOf(const fs::path& file) {
        static const std::map<std::string, std::string> types{
            {".html", "text/html"}, {".css", "text/css"}, {".js", "text/javascript"}, {".mjs", "text/javascript"},
            {".svg", "image/svg+xml"}, {".woff2", "font/woff2"}, {".woff", "font/woff"}, {".ttf", "font/ttf"},
            {".png", "image/png"}, {".jpg", "image/jpeg"}, {".gif", "image/gif"}, {".ico", "image/x-icon"}};
        auto found = types.find(file.extension().string());
        return found == types.end() ? "application/octet-stream" : found->second;
    }
    std::unique_ptr<LoopbackServer> server_;
    std::vector<std::string> pages_;
};

// Runs before the kit's own script: each example's ids made its own (examples reuse ids, and a
// label's `for` would name another example's field), and no link or form leaving the page once
// the kit's own handlers have had the event.
constexpr const char* harness = R"(<script>
(() => {
  const refs = ['for', 'aria-describedby', 'aria-labelledby', 'aria-controls', 'aria-owns', 'list', 'form', 'href', 'data-target', 'data-toggle'];
  document.querySelectorAll('section[data-example]').forEach((section, k) => {
    const renamed = new Map();
    section.querySelectorAll('[id]').forEach((el) => { renamed.set(el.id, `x${k}-${el.id}`); el.id = `x${k}-${el.id}`; });
    section.querySelectorAll('*').forEach((el) => {
      for (const a of refs) {
        const v = el.getAttribute(a);
        if (v === null) continue;
        if (a === 'href' || a === 'data-target' || a === 'data-toggle') {
          if (v.startsWith('#') && renamed.has(v.slice(1))) el.setAttribute(a, '#' + renamed.get(v.slice(1)));
        } else {
          el.setAttribute(a, v.split(/\s+/).map((id) => renamed.get(id) || id).join(' '));
        }
      }
    });
  });
  addEventListener('click', (e) => { if (e.target.closest && e.target.closest('a[href]')) e.preventDefault(); });
  addEventListener('submit', (e) => e.preventDefault());
})();
</script>)";

// The region the examples of a page are shown in, one per example: what the snapshot names as
// "region "Example <name>"".
inline std::string exampleSection(const std::string& name, const std::string& markup, const std::string& attributes = {}, int room = 48) {
    return "<section data-example aria-label=\"Example " + attributeText(name) + "\"" + attributes +
           " style=\"margin:0 0 " + std::to_string(room) + "px;padding:8px\">\n" + markup + "\n</section>\n";
}

// A control of a page's snapshot, with the example it lies in.
struct Control {
    std::string example, role, name, ref;
    bool disabled = false, readonly = false;
    std::vector<std::string> options;  // a list's, as the snapshot names them
};

// The controls of a whole snapshot, by the region of the example round each.
inline std::vector<Control> controlsOf(const std::string& tree) {
    static const std::regex lineForm(R"re(^(\s*)- (\w+)(?: "((?:[^"\\]|\\.)*)")?(.*)$)re");
    static const std::regex refForm(R"(\[ref=([^\]]+)\])");
    static const std::regex namedForm(R"re(^ \(named "((?:[^"\\]|\\.)*)"\))re");
    std::vector<Control> out;
    std::vector<std::pair<std::size_t, std::string>> regions;
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, lineForm)) continue;
        const std::size_t indent = m[1].length();
        while (!regions.empty() && regions.back().first >= indent) regions.pop_back();
        const std::string role = m[2], rest = m[4];
        std::string name = m[3];
        if (role == "region" && name.starts_with("Example ")) {
            regions.emplace_back(indent, name.substr(8));
            continue;
        }
        if (role == "option" && !out.empty() && out.back().role == "combobox") {
            out.back().options.push_back(name);
            continue;
        }
        std::smatch r, named;
        if (!std::regex_search(rest, r, refForm)) continue;
        if (name.empty() && std::regex_search(rest, named, namedForm)) name = named[1];
        const std::string states = rest.substr(0, r.position(0));
        // A kit's script may move what an example opens to the end of the page (a modal).
        out.push_back({regions.empty() ? "outside the examples" : regions.back().second, role, name, r[1], contains(states, "[disabled]"),
                       contains(states, "[readonly]")});
        // A list's options, as a line of their own: "(options: A, B, … +3 more)".
        const std::size_t listed = rest.find("(options: ");
        if (listed != std::string::npos) {
            std::istringstream options(rest.substr(listed + 10, rest.rfind(')') - listed - 10));
            for (std::string option; std::getline(options, option, ',');) {
                option.erase(0, option.find_first_not_of(' '));
                if (!option.starts_with("…")) out.back().options.push_back(option);
            }
        }
    }
    return out;
}

// The answer to each step of a run: its result, its error or the note it carries. A run stops
// at a step that fails, and those after it are left unanswered.
inline std::vector<std::string> answersOf(PageAgentBridge& bridge, std::vector<JSONValue> steps) {
    std::vector<std::string> out;
    auto acted = runTask(bridge.act(std::move(steps), std::chrono::seconds(60)), std::chrono::seconds(120));
    if (!acted || !*acted) return {"ERROR: the act did not run"};
    const JSONValue& result = (*acted)->result.value_or(JSONValue());
    const JSONValue::Array* results = result["results"] ? result["results"]->arrayValue() : nullptr;
    if ((*acted)->navigated) return {"LEFT"};
    if (!results) return {"ERROR: no result"};
    for (const JSONValue& r : *results) {
        if (r["ok"].boolValue() != true) {
            const std::string* e = r["error"].stringValue();
            out.push_back("ERROR: " + (e ? *e : r.compactText()));
        } else if (const std::string* note = r["note"].stringValue()) {
            out.push_back("NOTE: " + *note);
        } else {
            const std::string* text = r["result"].stringValue();
            out.push_back(text ? *text : r.compactText());
        }
    }
    return out;
}

// Whether the answer refuses the step, and whether it refuses it for what the page's own state
// says (a disabled control, a read-only field).
inline bool refused(const std::string& answer) { return answer.starts_with("ERROR: ") || (answer.starts_with("NOTE: ") && contains(answer, "the user can't see it")); }
inline bool toldDisabled(const std::string& answer) {
    return answer.starts_with("ERROR: ") && (contains(answer, " is disabled") || contains(answer, "read-only") || contains(answer, "read only"));
}

// The step a user takes with a control of this role. Clicks come last, as they may fold away
// what the other steps act on.
inline JSONValue stepFor(const Control& c) {
    auto step = [&](const char* type) { return JSONValue::object({{"type", type}, {"ref", c.ref}}); };
    if (c.role == "textbox" || c.role == "searchbox" || c.role == "spinbutton" || (c.role == "combobox" && c.options.empty())) {
        JSONValue s = step("fill");
        s.set("text", JSONValue(c.role == "spinbutton" ? "3" : "Kit words 12"));
        return s;
    }
    if (c.role == "checkbox" || c.role == "switch" || c.role == "radio" || c.role == "menuitemcheckbox" || c.role == "menuitemradio")
        return step("check");
    if (c.role == "combobox") {
        JSONValue s = step("select");
        s.set("value", JSONValue(c.options.size() > 1 ? c.options[1] : c.options[0]));
        return s;
    }
    if (c.role == "slider") {
        JSONValue s = step("press");
        s.set("key", JSONValue("ArrowRight"));
        return s;
    }
    // A link is hovered, which the agent checks as it does a click: its click would only follow
    // it, and clicks come last.
    if (c.role == "link") return step("hover");
    if (c.role == "button" || c.role == "tab" || c.role == "menuitem" || c.role == "treeitem" || c.role == "option")
        return step("click");
    return JSONValue();
}

struct Acted {
    std::string control, answer;  // "<example>: <step> <role> "<name>"", and what the agent said
    bool disabled = false;        // what the snapshot marks on it
    std::string ref;
    bool gone = false;  // not in the page's snapshot once the steps are done
    std::string role, name;
    std::size_t nth = 0;     // which of the page's controls of that role and name
    std::string playwright;  // Playwright's verdict when it was asked: "acts", or why not
};

// Acts on every control of the page but those of `done` in runs of many steps, clicks last:
// each control with the answer the agent gave.
inline std::vector<Acted> actOnAll(BridgePage& page, const std::vector<std::string>& done = {}, std::size_t run = 16) {
    std::vector<Acted> out;
    const std::string tree = page.full();
    EXPECT_FALSE(tree.starts_with("ERROR") || tree.starts_with("FAILED")) << tree;
    const std::vector<Control> controls = controlsOf(tree);
    std::vector<std::pair<const Control*, JSONValue>> steps, clicks;
    // A list an earlier round opened closes once one of its options is chosen: a later round
    // chooses two of an example's options, not every one.
    std::map<std::string, int> options;
    std::map<std::pair<std::string, std::string>, std::size_t> seen;
    std::map<const Control*, std::size_t> nth;
    for (const Control& c : controls) {
        nth[&c] = seen[{c.role, c.name}]++;
        JSONValue s = stepFor(c);
        if (!s.isObject() || std::find(done.begin(), done.end(), c.ref) != done.end()) continue;
        if (!done.empty() && c.role == "option" && ++options[c.example] > 2) continue;
        (*s["type"].stringValue() == std::string("click") ? clicks : steps).emplace_back(&c, std::move(s));
    }
    for (auto& c : clicks) steps.push_back(std::move(c));
    for (std::size_t at = 0; at < steps.size();) {
        std::vector<JSONValue> batch;
        for (std::size_t k = at; k < steps.size() && k < at + run; k++) batch.push_back(steps[k].second);
        const std::vector<std::string> answers = answersOf(page.bridge(), batch);
        if (!answers.empty() && answers[0] == "LEFT") {
            ADD_FAILURE() << "the page was left at " << steps[at].first->example;
            break;
        }
        const std::size_t answered = std::max<std::size_t>(1, std::min(answers.size(), batch.size()));
        for (std::size_t k = 0; k < answered; k++) {
            const Control& c = *steps[at + k].first;
            out.push_back({c.example + ": " + *steps[at + k].second["type"].stringValue() + " " + c.role + " \"" + c.name + "\"",
                           k < answers.size() ? answers[k] : "ERROR: no answer", c.disabled || c.readonly, c.ref, false, c.role, c.name, nth[&c]});
        }
        at += answered;
    }
    return out;
}

// Marks the acts on controls that the page no longer shows once every step is done: the steps
// themselves folded them away (a list that closes once an option is chosen, a field's clear
// button once it is emptied).
inline void markGone(BridgePage& page, std::vector<Acted>& acts) {
    const std::string tree = page.full();
    for (Acted& a : acts) a.gone = !contains(tree, "[ref=" + a.ref + "]");
}

// Asks Playwright about each refusal of a control the snapshot shows enabled, on the page at
// `url` as it loads: a refusal it makes too is one its checks make, which the rule keeps.
inline void askPlaywright(const std::string& url, std::vector<Acted>& acts) {
    std::vector<Acted*> asked;
    std::vector<PlaywrightControl> controls;
    for (Acted& a : acts)
        if (!a.disabled && !a.gone && refused(a.answer)) {
            asked.push_back(&a);
            controls.push_back({url, a.role, a.name, a.nth});
        }
    auto verdicts = playwrightVerdicts(controls, 1024, 768);
    if (!verdicts) {
        ADD_FAILURE() << "Playwright gave no verdict: " << verdicts.error();
        return;
    }
    for (std::size_t k = 0; k < asked.size(); k++) asked[k]->playwright = (*verdicts)[k].acts ? "acts" : (*verdicts)[k].why;
}

// What the rule lets a kit's example keep from the agent, by the control's words and the
// refusal's: a control drawn out of sight until the keyboard reaches it, one under a layer that
// takes the pointer.
struct RightlyRefused {
    std::string component, control, answer;  // the answer's words, one of those parted by "|"
};

inline bool containsAny(const std::string& text, const std::string& alternatives) {
    for (std::size_t from = 0, bar; from <= alternatives.size(); from = bar + 1) {
        bar = std::min(alternatives.find('|', from), alternatives.size());
        if (contains(text, alternatives.substr(from, bar - from))) return true;
    }
    return false;
}

// The acts the rule says were answered wrongly: a control the user can use refused, or a
// disabled one acted on or refused for something else.
// `disabledToldAsCovered` lets a disabled control that the kit also takes the pointer from be
// told as under what lies beneath it: a fault of the check's words, not of its verdict.
inline std::vector<std::string> wronglyAnswered(const std::vector<Acted>& acts, const std::vector<RightlyRefused>& right = {},
                                                bool disabledToldAsCovered = false) {
    std::vector<std::string> out;
    for (const Acted& a : acts) {
        const bool excused = std::any_of(right.begin(), right.end(), [&](const RightlyRefused& r) {
            return a.control.starts_with(r.component + ": ") && contains(a.control, r.control) && containsAny(a.answer, r.answer);
        });
        if (excused || (a.gone && (contains(a.answer, " is not visible") || contains(a.answer, "not found: the page changed")))) continue;
        // Refused where Playwright refuses too: the control takes no pointer, or something else does.
        if (!a.disabled && refused(a.answer) && !a.playwright.empty() && a.playwright != "acts") continue;
        if (a.disabled && disabledToldAsCovered && refused(a.answer) && contains(a.answer, "takes the press")) continue;
        // A disabled control is told as disabled; a hover has no such check (nor has Playwright's),
        // and a box already as the step wants it needs no act.
        const bool fineWhenDisabled = toldDisabled(a.answer) || (!refused(a.answer) && (contains(a.control, ": hover ") || a.answer.starts_with("already ")));
        if (a.disabled ? !fineWhenDisabled : refused(a.answer) && !contains(a.answer, "is a radio button: check another option"))
            out.push_back(a.control + (a.disabled ? " [disabled]: " : ": ") + a.answer +
                          (a.playwright == "acts" ? " (Playwright acts on it in Chromium)" : ""));
    }
    return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace morvane::test::kits
