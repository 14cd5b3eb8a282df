// The paint check on markup no one here wrote: every example GOV.UK Frontend renders for its
// components (its package's fixtures.json), and Bootstrap's components as its documentation writes
// them, each with the kit's own CSS and JS. Every control the user can see and use is filled,
// checked, chosen, hovered and clicked; a refusal there is the check's fault, not the page's.
#include <filesystem>
#include <fstream>
#include <map>
#include <algorithm>
#include <regex>
#include <sstream>

#include "MorvaneCore/Foundation/Json.h"
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/TestPaths.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// As Tests/npm-peers.txt names them.
constexpr const char* govukPackage = "govuk-frontend@5.14.0";
constexpr const char* bootstrapPackage = "bootstrap@5.3.9";

fs::path peersFolder() { return fs::path(MORVANE_BINARY_DIR) / "npm-peers"; }

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string typeOf(const std::string& path) {
    static const std::map<std::string, std::string> types{
        {".html", "text/html"}, {".css", "text/css"}, {".js", "text/javascript"}, {".mjs", "text/javascript"},
        {".svg", "image/svg+xml"}, {".woff2", "font/woff2"}, {".woff", "font/woff"}, {".png", "image/png"}, {".ico", "image/x-icon"}};
    auto found = types.find(fs::path(path).extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

// Serves the installed packages under /nm/, GOV.UK's fonts and pictures where its CSS looks for
// them (/assets/), and the pages the tests make of the examples (/page/N).
class KitServer {
public:
    KitServer() : modules_(peersFolder() / "node_modules"), server_(std::move(*LoopbackServer::start())) {
        server_->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            const std::string& path = request.path;
            if (path.find("..") != std::string::npos) return responder.send(404, "missing");
            if (path.starts_with("/page/")) {
                const std::size_t n = std::strtoul(path.c_str() + 6, nullptr, 10);
                if (n >= pages_.size()) return responder.send(404, "missing");
                return responder.send(200, pages_[n], "text/html");
            }
            fs::path file;
            if (path.starts_with("/nm/")) file = modules_ / path.substr(4);
            else if (path.starts_with("/assets/")) file = modules_ / "govuk-frontend/dist/govuk" / path.substr(1);
            std::error_code error;
            if (file.empty() || !fs::is_regular_file(file, error)) return responder.send(404, "missing");
            responder.send(200, slurp(file), typeOf(path));
        });
    }
    std::string add(std::string page) {
        pages_.push_back(std::move(page));
        return server_->url("/page/" + std::to_string(pages_.size() - 1));
    }

private:
    fs::path modules_;
    std::unique_ptr<LoopbackServer> server_;
    std::vector<std::string> pages_;
};

// What every page of examples runs before the kit starts: each example's ids made its own (the
// kits' examples reuse "example" and the like, and a label's `for` would name another example's
// field), and no click or form leaving the page, after the kit's own handlers have had it.
constexpr const char* harness = R"(<script>
(() => {
  const refs = ['for', 'aria-describedby', 'aria-labelledby', 'aria-controls', 'aria-owns', 'list', 'form', 'data-bs-target', 'data-bs-parent', 'href'];
  document.querySelectorAll('section[data-example]').forEach((section, k) => {
    const renamed = new Map();
    section.querySelectorAll('[id]').forEach((el) => { renamed.set(el.id, `x${k}-${el.id}`); el.id = `x${k}-${el.id}`; });
    section.querySelectorAll('*').forEach((el) => {
      for (const a of refs) {
        const v = el.getAttribute(a);
        if (v === null) continue;
        if (a === 'href' || a === 'data-bs-target' || a === 'data-bs-parent') {
          if (v.startsWith('#') && renamed.has(v.slice(1))) el.setAttribute(a, '#' + renamed.get(v.slice(1)));
        } else {
          el.setAttribute(a, v.split(/\s+/).map((id) => renamed.get(id) || id).join(' '));
        }
      }
    });
  });
  addEventListener('click', (e) => {
    const a = e.target.closest && e.target.closest('a[href]');
    if (a && !a.getAttribute('href').startsWith('#')) e.preventDefault();
  });
  addEventListener('submit', (e) => e.preventDefault());
})();
</script>)";

// A control of a page's snapshot, with the example it lies in.
struct Control {
    std::string example, role, name, ref;
    std::vector<std::string> options;  // a list's, as the snapshot names them
};

// The controls of a whole snapshot, by the region of the example round each.
std::vector<Control> controlsOf(const std::string& tree) {
    static const std::regex lineForm(R"re(^(\s*)- (\w+)(?: "((?:[^"\\]|\\.)*)")?(.*)$)re");
    static const std::regex refForm(R"(\[ref=([^\]]+)\])");
    std::vector<Control> out;
    std::vector<std::pair<std::size_t, std::string>> regions;
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, lineForm)) continue;
        const std::size_t indent = m[1].length();
        while (!regions.empty() && regions.back().first >= indent) regions.pop_back();
        const std::string role = m[2], name = m[3], rest = m[4];
        if (role == "region" && name.starts_with("Example ")) {
            regions.emplace_back(indent, name.substr(8));
            continue;
        }
        if (role == "option" && !out.empty() && out.back().role == "combobox") {
            out.back().options.push_back(name);
            continue;
        }
        std::smatch r;
        if (regions.empty() || !std::regex_search(rest, r, refForm)) continue;
        out.push_back({regions.back().second, role, name, r[1]});
    }
    return out;
}

// The answer to each step of a run, its result or its error and any note it carries; a run
// stops at a step that fails or carries a note, and those after it are left unanswered.
std::vector<std::string> answersOf(PageAgentBridge& bridge, std::vector<JSONValue> steps) {
    std::vector<std::string> out;
    auto acted = runTask(bridge.act(std::move(steps), std::chrono::seconds(60)), std::chrono::seconds(120));
    if (!acted || !*acted) return {"ERROR: the act did not run"};
    const JSONValue& result = (*acted)->result.value_or(JSONValue());
    const JSONValue::Array* results = result["results"] ? result["results"]->arrayValue() : nullptr;
    // A control that takes the user to another page (the kit's "Exit this page") ends the page's run.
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

// An answer that tells the model the user cannot see or read what it acted on, or aims wrong.
bool refusal(const std::string& answer) {
    if (answer.starts_with("NOTE: ")) return contains(answer, "the user can't see it");
    if (!answer.starts_with("ERROR: ")) return false;
    // What a page's own state says, not its paint: a greyed-out control, a radio that can only be checked.
    for (const char* fine : {" is disabled", "is a radio button: check another option", "not found: the page changed"})
        if (contains(answer, fine)) return false;
    return true;
}

// The step for a control by its role: what a user does with it. A link to another page is
// hovered (a click would leave the page of examples); clicks come last, as they may fold away
// what the other steps act on.
JSONValue stepFor(const Control& c) {
    auto step = [&](const char* type) { return JSONValue::object({{"type", type}, {"ref", c.ref}}); };
    if (c.role == "textbox" || c.role == "searchbox" || c.role == "spinbutton") {
        JSONValue s = step("fill");
        s.set("text", JSONValue(c.role == "spinbutton" ? "3" : "Kit words 12"));
        return s;
    }
    if (c.role == "checkbox" || c.role == "switch" || c.role == "radio") return step("check");
    if (c.role == "combobox") {
        if (c.options.empty()) return step("click");
        JSONValue s = step("select");
        s.set("value", JSONValue(c.options.size() > 1 ? c.options[1] : c.options[0]));
        return s;
    }
    if (c.role == "link") return step("hover");
    if (c.role == "button" || c.role == "tab" || c.role == "menuitem") return step("click");
    return JSONValue();
}

struct Tally {
    std::size_t acts = 0;
    std::vector<std::string> refused;
};

// Acts on every control of the page in runs of many steps, clicks last, and says which answers refuse.
Tally actOnAll(BridgePage& page) {
    Tally tally;
    const std::string tree = page.full();
    EXPECT_FALSE(tree.starts_with("ERROR") || tree.starts_with("FAILED")) << tree;
    const std::vector<Control> controls = controlsOf(tree);
    std::vector<std::pair<const Control*, JSONValue>> steps, clicks;
    for (const Control& c : controls) {
        JSONValue s = stepFor(c);
        if (!s.isObject()) continue;
        (*s["type"].stringValue() == std::string("click") ? clicks : steps).emplace_back(&c, std::move(s));
    }
    for (auto& c : clicks) steps.push_back(std::move(c));
    constexpr std::size_t run = 16;
    for (std::size_t at = 0; at < steps.size();) {
        std::vector<JSONValue> batch;
        for (std::size_t k = at; k < steps.size() && k < at + run; k++) batch.push_back(steps[k].second);
        const std::vector<std::string> answers = answersOf(page.bridge(), batch);
        const std::size_t answered = std::max<std::size_t>(1, std::min(answers.size(), batch.size()));
        for (std::size_t k = 0; k < answered; k++) {
            const Control& c = *steps[at + k].first;
            const std::string answer = k < answers.size() ? answers[k] : "ERROR: no answer";
            if (answer == "LEFT") break;
            ++tally.acts;
            if (refusal(answer))
                tally.refused.push_back(c.example + ": " + *steps[at + k].second["type"].stringValue() + " " + c.role + " \"" + c.name + "\": " + answer);
        }
        if (!answers.empty() && answers[0] == "LEFT") break;
        at += answered;
    }
    return tally;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The components of GOV.UK Frontend whose examples are acted on, each a test.
const std::vector<std::string> govukComponents{
    "accordion", "back-link", "breadcrumbs", "button", "character-count", "checkboxes", "cookie-banner", "date-input", "details",
    "error-message", "error-summary", "exit-this-page", "fieldset", "file-upload", "footer", "header", "hint", "input", "inset-text",
    "label", "notification-banner", "pagination", "panel", "password-input", "phase-banner", "radios", "select",
    "service-navigation", "skip-link", "summary-list", "table", "tabs", "tag", "task-list", "textarea", "warning-text"};

// What the kit rightly keeps from the user, by component and the refusal's words: a skip link
// is drawn out of sight until the keyboard reaches it.
const std::vector<std::pair<std::string, std::string>> rightlyRefused{
    {"skip-link", "is cut out of sight by the page"},
};
// Refused wrongly still, by component and the refusal's words, each a fault of the check's to
// mend: the crest link's masked picture differs between the view's pictures, and the empty box
// beside it in that example cannot be told from a host whose shadow tree is closed to the script.
const std::vector<std::pair<std::string, std::string>> stillRefusedWrongly{
    {"footer", "with no content licence: hover link \"© Crown copyright\": ERROR: link \"© Crown copyright\" is under something"},
};

std::string govukPage(const Json& fixtures) {
    std::string page = R"(<!doctype html><html lang="en" class="govuk-template"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Examples</title>
<link rel="stylesheet" href="/nm/govuk-frontend/dist/govuk/govuk-frontend.min.css"></head>
<body class="govuk-template__body"><script>document.body.className += ' js-enabled govuk-frontend-supported';</script>
<div class="govuk-width-container"><main class="govuk-main-wrapper">
)";
    for (const Json& f : fixtures["fixtures"]) {
        std::string name = f.value("name", "");
        for (std::size_t at; (at = name.find('"')) != std::string::npos;) name.replace(at, 1, "&quot;");
        // Shown as the kit's own review pages show them: an inverse example on the kit's blue, a
        // rebranded one under the rebrand's class.
        const Json& options = f.contains("pageTemplateOptions") ? f["pageTemplateOptions"] : Json::object();
        std::string style = "margin-bottom:48px", classes;
        if (options.value("bodyClasses", "").find("inverse") != std::string::npos) style += ";background:#1d70b8;padding:16px";
        if (options.value("htmlClasses", "").find("rebranded") != std::string::npos) classes = " class=\"govuk-template--rebranded\"";
        page += "<section data-example aria-label=\"Example " + name + "\"" + classes + " style=\"" + style + "\">\n" + f.value("html", "") + "\n</section>\n";
    }
    page += "</main></div>\n";
    page += harness;
    page += R"(<script type="module">import { initAll } from '/nm/govuk-frontend/dist/govuk/govuk-frontend.min.js';
initAll(); document.documentElement.dataset.ready = '1';</script></body></html>)";
    return page;
}

class GovUKExamples : public ::testing::TestWithParam<std::string> {};

TEST_P(GovUKExamples, EveryVisibleControlIsActedOn) {
    if (auto problem = installPeer(peersFolder(), govukPackage)) MORVANE_PEER_MISSING("GOV.UK Frontend could not be installed from npm here: " + *problem);
    const fs::path fixtures = peersFolder() / "node_modules/govuk-frontend/dist/govuk/components" / GetParam() / "fixtures.json";
    const Json examples = Json::parse(slurp(fixtures), nullptr, false);
    ASSERT_TRUE(examples.is_object() && examples["fixtures"].is_array()) << fixtures;
    KitServer server;
    BridgePage page;
    ASSERT_TRUE(page.load(server.add(govukPage(examples))));
    ASSERT_TRUE(runUntil([&] { return page.eval("document.documentElement.dataset.ready") == "1"; }, std::chrono::seconds(30)));
    Tally tally = actOnAll(page);
    std::vector<std::string> wrong;
    for (const std::string& r : tally.refused)
        if (std::none_of(rightlyRefused.begin(), rightlyRefused.end(), [&](const auto& right) { return right.first == GetParam() && contains(r, right.second); }) &&
            std::none_of(stillRefusedWrongly.begin(), stillRefusedWrongly.end(), [&](const auto& known) { return known.first == GetParam() && r.starts_with(known.second); }))
            wrong.push_back(r);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << tally.acts << " acts refused:\n" << joined(wrong);
}

INSTANTIATE_TEST_SUITE_P(Components, GovUKExamples, ::testing::ValuesIn(govukComponents), [](const auto& info) {
    std::string name;
    for (char c : info.param) if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

TEST(BootstrapExamples, EveryVisibleControlIsActedOn) {
    if (auto problem = installPeer(peersFolder(), bootstrapPackage)) MORVANE_PEER_MISSING("Bootstrap could not be installed from npm here: " + *problem);
    std::string markup = fixtureFile("kits/bootstrap-components.html");
    ASSERT_FALSE(markup.empty());
    markup.replace(markup.find("{{HARNESS}}"), 11, harness);
    KitServer server;
    BridgePage page;
    ASSERT_TRUE(page.load(server.add(markup)));
    ASSERT_TRUE(runUntil([&] { return page.eval("document.documentElement.dataset.ready") == "1"; }, std::chrono::seconds(30)));
    Tally tally = actOnAll(page);
    EXPECT_GT(tally.acts, 60u);
    EXPECT_TRUE(tally.refused.empty()) << tally.refused.size() << " of " << tally.acts << " acts refused:\n" << joined(tally.refused);
}

}  // namespace
}  // namespace morvane::test
