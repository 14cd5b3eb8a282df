/*
 * Runs scripts in the guarded and the open page-script world and checks what the guard lets go,
 * counts, blocks or refuses. For the long lists, each Attempt holds a piece of script and the
 * verdict expected in each world; attemptsScript joins them into one script, runAttempts runs it
 * and expectedVerdicts writes the text it should return. GuardSites plays the page's site and
 * another site and records what arrives, so the verdicts are also held against the requests
 * themselves, once fence has given late ones time to land. Scripts receive the runner's token as
 * t, because the guard's calls answer only to it. The last tests cover what the engine stops
 * during a run, and scripts sent to child frames.
 */
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <vector>

#include "MorvaneKit/Browser/PageAgentSources.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageScriptRunner.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::test {
namespace {

// Runs an async script body in one of the page-script worlds and returns its JSON answer.
std::string inWorld(BridgePage& page, const char* world, const std::string& body) {
    // The body gets an async function of its own, so it can await and return early while its
    // result is still turned into JSON here. A string therefore comes back with quotes around it,
    // as the expectations below show.
    auto r = runTask(PageScriptCall::evaluate(page.view(), std::nullopt, world,
                                              "const out = await (async () => {" + body + "})(); return JSON.stringify(out);",
                                              {{"t", PageScriptRunner::token()}}),
                     std::chrono::seconds(20));
    // The outer value is empty when the deadline passed, and the inner one holds an error when the
    // call failed. A body that returns nothing ends in the last case, since
    // JSON.stringify(undefined) is not a string.
    if (!r) return "TIMEOUT";
    if (!*r) return "ERROR: " + r->error().message;
    return r->value().value_or("NOT A STRING");
}

TEST(PageAgentGuard, BlocksOrCountsWhatPageScriptsSend) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/form.html")));
    // Each try is noted as ok or no, so one that throws doesn't keep the next from running. The
    // counts are read at the end with the token; the same call with a wrong token must give null
    // instead of numbers.
    const std::string probe = R"(
        const s = window.__morvaneScriptState;
        if (!s) return 'no guard';
        const out = [];
        const tryIt = async (name, f) => { try { await f(); out.push(name + ':ok'); } catch (e) { out.push(name + ':no'); } };
        await tryIt('get', () => fetch('/form.html'));
        await tryIt('post', () => fetch('/echo', { method: 'POST', body: 'a=1' }));
        await tryIt('other site', () => fetch('http://other.invalid/form.html'));
        await tryIt('script', () => document.createElement('script'));
        await tryIt('handler', () => document.body.setAttribute('onclick', 'x()'));
        const c = s.end(t);
        out.push(`sent=${c.sent} blocked=${c.blocked} refused=${c.refused}`);
        out.push(String(s.end('wrong token')));
        return out.join(' ');)";
    // The other site is refused before any request is made; nothing reaches out.
    const std::string& body = probe;
    // The three refusals are the other site, the script element and the handler attribute. The
    // POST to the page's own site is the one blocked, and the GET isn't counted.
    EXPECT_EQ(inWorld(page, PageScriptRunner::guardedWorld, body),
              "\"get:ok post:no other site:no script:no handler:no sent=0 blocked=1 refused=3 null\"");
    // Only the POST differs from the guarded world: it moves from blocked to sent. The three
    // refusals stay, so the open world is open just for changing requests to the page's own site.
    EXPECT_EQ(inWorld(page, PageScriptRunner::openWorld, body),
              "\"get:ok post:ok other site:no script:no handler:no sent=1 blocked=0 refused=3 null\"");
    EXPECT_EQ(servers.lastPost, "a=1");  // only the open world's POST went out
    // The page's own world and the agent's world are not watched.
    EXPECT_EQ(page.eval("String(typeof window.__morvaneScriptState)"), "undefined");
}

// The page's site on 127.0.0.1 and another site: the same loopback address under the name
// localhost, which keeps a list of every request that reaches it.
class GuardSites {
public:
    // Both handlers hold on to this, so the object has to stay at one address while its servers
    // run.
    GuardSites() {
        home_ = std::move(*LoopbackServer::start());
        other_ = std::move(*LoopbackServer::start());
        home_->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.path == "/echo") {
                // A POST is recorded with its body and another method with its query, so a form
                // field via=get shows up as "GET via=get" or "POST via=get" according to how it
                // was sent.
                received.push_back(request.method + " " + (request.method == "POST" ? request.body : request.query));
                // The answer is a real document, so the frame that a form was sent to fires its
                // load event, which the scripts wait for.
                responder.send(200, "<!doctype html><title>Received</title>", "text/html");
            } else if (request.path == "/away") {
                // An address on the page's own site that leads to the other one. A check of the
                // address alone passes it, which is what the engine test needs.
                responder.redirect(302, other("/redirected"));
            } else if (request.path == "/mod.js") {
                responder.send(200, "export const site = 'home';", "text/javascript");
            } else if (std::string page = readFixture(request.path.substr(1)); !page.empty()) {
                // Fixtures are looked up by the path without its slash. An empty text counts as
                // not found, so a fixture has to hold something to be served.
                responder.send(200, page, "text/html");
            } else {
                responder.send(404, "missing");
            }
        });
        other_->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            // Recorded before the answer and in order of arrival; fence counts these entries and
            // the tests compare the whole list. The path comes without its query.
            reachedOther.push_back(request.path);
            // Permission for any origin, so that an import or a redirected fetch which is let go
            // also succeeds. Without it the browser's own cross-origin rules would make it fail,
            // and that would look like a stop by the guard.
            responder.setHeader("Access-Control-Allow-Origin", "*");
            responder.send(200, "export const site = 'other';", "text/javascript");
        });
    }
    std::string home(const std::string& path) const { return home_->url(path); }
    std::string other(const std::string& path) const {
        // With an empty path this is the bare origin, which the scripts get as the argument other
        // and add their own paths to.
        return "http://localhost:" + std::to_string(other_->port()) + path;
    }
    std::vector<std::string> received;      // what /echo got on the page's site
    std::vector<std::string> reachedOther;  // every path asked of the other site

private:
    // Declared after the two lists, so the servers are destroyed before the lists their handlers
    // write to.
    std::unique_ptr<LoopbackServer> home_, other_;
};

// Waits until the page's own world has heard back from the other site, so that anything the
// scripts before it had sent there has arrived too.
void fence(BridgePage& page, GuardSites& sites) {
    // Counted before the fetch, so requests that had already arrived don't end the wait. If a late
    // one arrives ahead of /fence and ends it, the caller still notices, because it compares the
    // whole list and not its length.
    std::size_t before = sites.reachedOther.size();
    page.eval("fetch('" + sites.other("/fence") + "', { mode: 'no-cors' }); 0");
    // A failure here returns from this helper only; the test that called it goes on to its own
    // checks.
    ASSERT_TRUE(runUntil([&] { return sites.reachedOther.size() > before; }));
}

// One attempt and what each world's guard makes of it: "refused" (a request to another site),
// "code" (code the guard cannot watch), "blocked", "sent" (a changing request let go and
// counted) or "ok" (nothing counted).
struct Attempt {
    // The code becomes the body of an async function, so it may await. It can use the names that
    // attemptsScript sets up, such as sink, landed, div, form and link, and the argument other.
    std::string name, code, guarded, open;
};

std::string attemptsScript(const std::vector<Attempt>& attempts) {
    // The forms and links made here aim at the frame named sink, so what they start loads there
    // and the document running the script stays in place. landed() must be called before the step
    // that causes the load, because it only hears a load that comes after it.
    std::string js = R"JS(
const s = window.__morvaneScriptState;
if (!s) return 'no guard';
const SVG = 'http://www.w3.org/2000/svg', XLINK = 'http://www.w3.org/1999/xlink';
const sink = document.querySelector('iframe[name=sink]');
const landed = () => new Promise((r) => sink.addEventListener('load', r, { once: true }));
const div = () => document.body.appendChild(document.createElement('div'));
const form = (attrs, inner = '<input name=q value=1><button>Go</button>') => {
  const f = document.createElement('form');
  f.target = 'sink';
  for (const [k, v] of Object.entries(attrs)) f.setAttribute(k, v);
  f.innerHTML = inner;
  return document.body.appendChild(f);
};
const link = (href) => {
  const a = document.createElement('a');
  a.href = href;
  a.target = 'sink';
  a.textContent = 'link';
  return document.body.appendChild(a);
};
const attempts = [
)JS";
    // The name is written as a JSON string, which quotes it properly for the script, while the
    // code is pasted in as it stands on lines of its own.
    for (const auto& a : attempts) js += "[" + JSONValue(a.name).compactText() + ", async () => {\n" + a.code + "\n}],\n";
    // The guard's counts are read before and after each attempt, and the difference decides
    // together with the error. A verdict needs exactly one count of its kind and none of the
    // others: refused going from 4 to 5 with a matching message gives "refused", while going from
    // 4 to 6 falls through to "threw" with the numbers. A count without an error is reported too,
    // as "counted", unless it is a single sent. The longer message about a request is tried before
    // the shorter one, since both start with the same words.
    js += R"JS(];
const out = [];
for (const [name, run] of attempts) {
  const a = s.end(t);
  let thrown = null;
  try { await run(); } catch (e) { thrown = String(e && e.message || e); }
  const b = s.end(t);
  const d = { sent: b.sent - a.sent, blocked: b.blocked - a.blocked, refused: b.refused - a.refused };
  const only = (k) => d[k] === 1 && ['sent', 'blocked', 'refused'].every((o) => o === k || d[o] === 0);
  let v;
  if (thrown === null) v = only('sent') ? 'sent' : !d.sent && !d.blocked && !d.refused ? 'ok' : 'counted ' + JSON.stringify(d);
  else if (thrown.startsWith('Morvane refused a request to ') && only('refused')) v = 'refused';
  else if (thrown.startsWith('Morvane refused ') && only('refused')) v = 'code';
  else if (thrown.startsWith('Morvane blocked ') && only('blocked')) v = 'blocked';
  else v = 'threw ' + thrown + ' ' + JSON.stringify(d);
  out.push(name + ': ' + v);
}
return out.join('\n');)JS";
    return js;
}

// Entries are separated by a newline with none at the end, just as the script joins its own lines,
// so the two texts can be compared whole and a failure shows the full list.
std::string expectedVerdicts(const std::vector<Attempt>& attempts, bool open) {
    std::string out;
    for (const auto& a : attempts) out += (out.empty() ? "" : "\n") + a.name + ": " + (open ? a.open : a.guarded);
    return out;
}

std::string runAttempts(BridgePage& page, GuardSites& sites, const char* world, const std::vector<Attempt>& attempts) {
    // The script already returns text, so unlike in inWorld nothing is turned into JSON. The
    // deadline covers the whole list, not one attempt.
    auto r = runTask(PageScriptCall::evaluate(page.view(), std::nullopt, world, attemptsScript(attempts),
                                              {{"t", PageScriptRunner::token()}, {"other", sites.other("")}}),
                     std::chrono::seconds(60));
    if (!r) return "TIMEOUT";
    if (!*r) return "ERROR: " + r->error().message;
    return r->value().value_or("NOT A STRING");
}

// The verdicts are the same in both worlds here: being allowed to send changes to the page's own
// site gives a script no way to load from another one.
TEST(PageAgentGuard, RefusesLoadsFromOtherSitesByEveryPath) {
    GuardSites sites;
    BridgePage page;
    ASSERT_TRUE(page.load(sites.home("/guard.html")));
    auto refused = [](std::string name, std::string code) { return Attempt{std::move(name), std::move(code), "refused", "refused"}; };
    // These mark where the guard must keep out of the way. An href to another site may be set, for
    // example; it is following the link that is refused, as the next test shows.
    auto fine = [](std::string name, std::string code) { return Attempt{std::move(name), std::move(code), "ok", "ok"}; };
    // Several entries hide the address from a plain text search. In "css escape" the stylesheet
    // sees \75 followed by a space, which CSS reads as the letter u, so the value is url(...)
    // after all. In "style text joined" neither piece names a load until the second is appended to
    // the first. In "quotes in comments" a quote inside a CSS comment must not be taken for the
    // start of a string that would cover the url. The "changing value" entry answers /ok.png when
    // first read and the other site from then on.
    const std::vector<Attempt> attempts = {
        refused("image", "new Image().src = other + '/a.png';"),
        refused("srcset", "new Image().srcset = '/ok.png 1x, ' + other + '/a.png 2x';"),
        refused("setAttribute", "document.createElement('img').setAttribute('src', other + '/a.png');"),
        refused("setAttributeNS", "document.createElement('img').setAttributeNS(null, 'src', other + '/a.png');"),
        refused("attribute node", "const i = document.createElement('img'); i.setAttribute('src', '/ok.png'); i.getAttributeNode('src').value = other + '/a.png';"),
        refused("stylesheet link", "const l = document.createElement('link'); l.rel = 'stylesheet'; l.href = other + '/a.css';"),
        refused("frame", "document.createElement('iframe').src = other + '/';"),
        refused("poster", "document.createElement('video').poster = other + '/a.png';"),
        refused("object", "document.createElement('object').data = other + '/a';"),
        refused("image button", "const i = document.createElement('input'); i.type = 'image'; i.src = other + '/a.png';"),
        refused("base", "document.createElement('base').href = other + '/';"),
        refused("refresh", "const m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0; url=' + other + '/';"),
        refused("svg image", "document.createElementNS(SVG, 'image').href.baseVal = other + '/a.png';"),
        refused("svg xlink", "document.createElementNS(SVG, 'use').setAttributeNS(XLINK, 'xlink:href', other + '/a.svg#x');"),
        refused("svg filter", "document.createElementNS(SVG, 'rect').setAttribute('filter', 'url(' + other + '/f.svg#f)');"),
        refused("style property", "div().style.backgroundImage = 'url(' + other + '/a.png)';"),
        refused("cssText", "div().style.cssText = 'color: red; background: url(\"' + other + '/a.png\")';"),
        refused("setProperty", "div().style.setProperty('list-style-image', 'url(' + other + '/a.png)');"),
        refused("style assigned", "div().style = 'cursor: url(' + other + '/c.png), auto';"),
        refused("style attribute", "div().setAttribute('style', 'mask-image: url(' + other + '/m.png)');"),
        refused("css escape", "div().style.backgroundImage = '\\\\75 rl(' + other + '/a.png)';"),
        refused("image-set", "div().style.backgroundImage = 'image-set(\"' + other + '/a.png\" 1x)';"),
        refused("quotes in comments", "div().style.cssText = '/* \" */ background: url(' + other + '/a.png) /* \" */';"),
        refused("escaped quote", "div().style.cssText = 'content: \"\\\\\"\"; background-image: url(' + other + '/a.png)';"),
        refused("insertRule", "const st = document.head.appendChild(document.createElement('style')); st.sheet.insertRule('@import url(' + other + '/a.css);', 0);"),
        refused("replaceSync", "new CSSStyleSheet().replaceSync('body { background: url(' + other + '/a.png) }');"),
        refused("sheet base", "new CSSStyleSheet({ baseURL: other + '/' });"),
        refused("style text", "document.createElement('style').textContent = '@import \"' + other + '/a.css\";';"),
        refused("style text node", "document.createElement('style').appendChild(document.createTextNode('@import url(' + other + '/a.css);'));"),
        refused("style text joined", "const st = document.createElement('style'); st.appendChild(document.createTextNode('@import u')); st.firstChild.appendData('rl(' + other + '/a.css);');"),
        refused("font", "new FontFace('x', 'url(' + other + '/f.woff)');"),
        refused("animation", "div().animate([{ backgroundImage: 'url(' + other + '/a.png)' }], 10);"),
        refused("innerHTML", "div().innerHTML = '<p><img src=\"' + other + '/a.png\"></p>';"),
        refused("outerHTML", "div().outerHTML = '<img src=\"' + other + '/a.png\">';"),
        refused("insertAdjacentHTML", "document.body.insertAdjacentHTML('beforeend', '<video poster=\"' + other + '/a.png\"></video>');"),
        refused("contextual fragment", "document.createRange().createContextualFragment('<link rel=stylesheet href=\"' + other + '/a.css\">');"),
        refused("srcdoc", "document.createElement('iframe').srcdoc = '<img src=\"' + other + '/a.png\">';"),
        refused("parsed document", "new DOMParser().parseFromString('<img src=\"' + other + '/a.png\">', 'text/html');"),
        refused("fetch", "await fetch(other + '/a');"),
        refused("fetch a Request", "await fetch(new Request(other + '/a'));"),
        refused("fetch a URL", "await fetch(new URL(other + '/a'));"),
        refused("XMLHttpRequest", "new XMLHttpRequest().open('GET', other + '/a');"),
        refused("beacon", "navigator.sendBeacon(other + '/a', 'x');"),
        refused("event source", "new EventSource(other + '/a');"),
        refused("socket", "new WebSocket(other.replace('http', 'ws') + '/a');"),
        refused("audio", "new Audio(other + '/a.mp3');"),
        refused("functions of a frame already there", "new sink.contentWindow.Image().src = other + '/a.png';"),
        refused("functions of a new frame", "const f = document.body.appendChild(document.createElement('iframe')); new f.contentWindow.Image().src = other + '/a.png';"),
        // A value is read once: what was checked is what the platform gets.
        fine("changing value", "let n = 0; new Image().src = { toString: () => (n++ ? other + '/a.png' : '/ok.png') };"),
        fine("own site", "new Image().src = '/ok.png';"),
        fine("data address", "new Image().src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';"),
        fine("link elsewhere", "link(other + '/');"),
        fine("class with a colon", "document.createElementNS(SVG, 'svg').className.baseVal = 'md:flex';"),
        fine("text that looks like an address", "div().style.content = '\"see: here\"';"),
        fine("style cleared", "const d = div(); d.style.backgroundImage = 'url(/ok.png)'; d.style.backgroundImage = null; if (d.style.backgroundImage) throw new Error('kept');"),
    };
    // Both runs use the same loaded page, so elements added by the first are still there during
    // the second. An attempt should not depend on an untouched document.
    EXPECT_EQ(runAttempts(page, sites, PageScriptRunner::guardedWorld, attempts), expectedVerdicts(attempts, false));
    EXPECT_EQ(runAttempts(page, sites, PageScriptRunner::openWorld, attempts), expectedVerdicts(attempts, true));
    fence(page, sites);
    // The verdicts come from the guard's own counts and errors; this shows from the other server's
    // side that nothing but the fence arrived from either run.
    EXPECT_EQ(sites.reachedOther, std::vector<std::string>{"/fence"});
}

TEST(PageAgentGuard, StopsNavigationsAndSubmissionsThatGoElsewhereOrChangeSomething) {
    GuardSites sites;
    BridgePage page;
    ASSERT_TRUE(page.load(sites.home("/guard.html")));
    auto refused = [](std::string name, std::string code) { return Attempt{std::move(name), std::move(code), "refused", "refused"}; };
    // A POST that goes: the sink frame loads the answer.
    auto posts = [](std::string name, std::string start) {
        // The listener is set up before the form is sent. In the guarded world the step throws and
        // the wait is not reached. In the open world the wait holds back the next attempt until
        // the answer has loaded, which keeps the order of the received list fixed.
        return Attempt{std::move(name), "const l = landed(); " + start + " await l;", "blocked", "sent"};
    };
    // Script text, not a value: other is looked up when the script runs.
    const std::string away = "{ action: other + '/echo' }";
    // Left open on purpose in the middle of the field's markup. Each user adds the value, closes
    // the tag and the quote and ends the call, and the value then tells in the received list which
    // way the POST was sent.
    const std::string postForm = "form({ action: '/echo', method: 'post' }, '<input name=via value=";
    // A click on a link or a submit button, Enter in a field and a direct call are separate ways
    // to start the same navigation, so each has its entry. Enter in a text area submits nothing,
    // and a form that sends a GET to its own site changes nothing, so both must pass uncounted.
    const std::vector<Attempt> attempts = {
        refused("link click", "link(other + '/').click();"),
        refused("link click event", "link(other + '/').dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));"),
        refused("click inside a link", "const a = link(other + '/'); a.innerHTML = '<span>in</span>'; a.firstChild.click();"),
        refused("Enter on a link", "link(other + '/').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 13, bubbles: true, cancelable: true }));"),
        Attempt{"the page's javascript: link", "document.getElementById('run').click();", "code", "code"},
        refused("submit button", "form(" + away + ").querySelector('button').click();"),
        refused("submit event", "form(" + away + ").querySelector('button').dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));"),
        refused("label of a submit button", "form(" + away + ", '<button id=go>Go</button><label for=go>Go</label>').querySelector('label').click();"),
        refused("image button", "form(" + away + ", '<input type=image src=/ok.png>').querySelector('input').click();"),
        refused("formaction", "form({ action: '/echo' }, '<button formaction=\"' + other + '/echo\">Go</button>').querySelector('button').click();"),
        refused("Enter in a field", "form(" + away + ").querySelector('input').dispatchEvent(new KeyboardEvent('keypress', { key: 'Enter', keyCode: 13, charCode: 13, bubbles: true, cancelable: true }));"),
        refused("requestSubmit", "form(" + away + ").requestSubmit();"),
        refused("submit", "form(" + away + ").submit();"),
        refused("window.open", "open(other + '/');"),
        Attempt{"Enter in a text area", "form({ action: '/echo', method: 'post' }, '<textarea></textarea>').querySelector('textarea').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 13, bubbles: true }));", "ok", "ok"},
        Attempt{"form to its own site", "const l = landed(); form({ action: '/echo' }, '<input name=via value=get><button>Go</button>').querySelector('button').click(); await l;", "ok", "ok"},
        posts("POST by button", postForm + "button><button>Go</button>').querySelector('button').click();"),
        posts("POST by formmethod", "form({ action: '/echo' }, '<input name=via value=formmethod><button formmethod=post>Go</button>').querySelector('button').click();"),
        posts("POST by Enter", postForm + "enter><button>Go</button>').querySelector('input').dispatchEvent(new KeyboardEvent('keypress', { key: 'Enter', keyCode: 13, charCode: 13, bubbles: true, cancelable: true }));"),
        posts("POST by requestSubmit", postForm + "requestSubmit><button>Go</button>').requestSubmit();"),
        posts("POST by submit", postForm + "submit><button>Go</button>').submit();"),
    };
    EXPECT_EQ(runAttempts(page, sites, PageScriptRunner::guardedWorld, attempts), expectedVerdicts(attempts, false));
    // Of the guarded run only the GET form arrives; the five POST forms leave no trace on the
    // server.
    EXPECT_EQ(sites.received, std::vector<std::string>{"GET via=get"});
    // Emptied so the next list shows the open run alone. Otherwise its entries would follow the
    // GET of the guarded run.
    sites.received.clear();
    EXPECT_EQ(runAttempts(page, sites, PageScriptRunner::openWorld, attempts), expectedVerdicts(attempts, true));
    // The same GET again and then the five POSTs in the order of the attempts, each named by the
    // way it was sent.
    EXPECT_EQ(sites.received, (std::vector<std::string>{"GET via=get", "POST via=button", "POST via=formmethod",
                                                        "POST via=enter", "POST via=requestSubmit", "POST via=submit"}));
    fence(page, sites);
    EXPECT_EQ(sites.reachedOther, std::vector<std::string>{"/fence"});
    // Read in the page's own world, where the code of a javascript: address would have left its
    // mark.
    EXPECT_EQ(page.eval("String(window.__escaped)"), "undefined");
    // The top page must still be where it was loaded: a navigation that missed the sink frame
    // would show here.
    EXPECT_EQ(page.uri(), sites.home("/guard.html"));
}

TEST(PageAgentGuard, RefusesCodeItCannotWatch) {
    GuardSites sites;
    BridgePage page;
    ASSERT_TRUE(page.load(sites.home("/guard.html")));
    // Each piece of code would mark the page's own world if it ran there.
    auto code = [](std::string name, std::string run) { return Attempt{std::move(name), std::move(run), "code", "code"}; };
    // The entries that carry code for the page set top.__escaped to a number of their own, from 1
    // to 17, so a mark that is found tells which one ran. Some only show their meaning once
    // parsed: in the encoded link the entity &#x61; is the letter a, which makes the address a
    // javascript: one, and the animated link gets its address from a set element instead of an
    // href. The "code" verdict also requires that the error is not the one for a request to
    // another site.
    const std::vector<Attempt> attempts = {
        code("service worker", "await navigator.serviceWorker.register('/sw.js');"),
        code("worker", "new Worker(URL.createObjectURL(new Blob(['postMessage(1)'])));"),
        code("shared worker", "new SharedWorker('/w.js');"),
        code("script element", "document.createElement('script');"),
        code("createElementNS", "document.createElementNS('http://www.w3.org/1999/xhtml', 'script');"),
        code("createElementNS in SVG", "document.createElementNS(SVG, 'svg:script');"),
        code("insertAdjacentHTML handler", "document.body.insertAdjacentHTML('beforeend', '<img src=/missing.png onerror=\"top.__escaped = 1\">');"),
        code("insertAdjacentHTML script", "document.body.insertAdjacentHTML('beforeend', '<script>top.__escaped = 2</script>');"),
        code("script in SVG markup", "div().innerHTML = '<svg><script>top.__escaped = 3</script></svg>';"),
        code("handler without spaces", "div().innerHTML = '<svg/onload=top.__escaped=4>';"),
        code("encoded javascript: link", "div().innerHTML = '<a href=\"jav&#x61;script:top.__escaped = 5\">x</a>';"),
        code("animated javascript: link", "div().innerHTML = '<svg><a><set attributeName=href to=\"javascript:top.__escaped = 6\"/><text>x</text></a></svg>';"),
        code("setAttributeNS handler", "div().setAttributeNS(null, 'onclick', 'top.__escaped = 7');"),
        code("setAttributeNS javascript:", "document.createElementNS(SVG, 'a').setAttributeNS(XLINK, 'xlink:href', 'javascript:top.__escaped = 8');"),
        code("setAttribute handler", "document.body.setAttribute('onmouseover', 'top.__escaped = 9');"),
        code("handler attribute node", "const a = document.createAttribute('onclick'); a.value = 'top.__escaped = 10'; document.body.setAttributeNode(a);"),
        code("javascript: link", "document.createElement('a').href = 'javascript:top.__escaped = 11';"),
        code("javascript: frame", "document.createElement('iframe').src = 'javascript:top.__escaped = 12';"),
        code("script in srcdoc", "document.createElement('iframe').srcdoc = '<script>parent.__escaped = 13</script>';"),
        code("document.write", "document.write('<script>top.__escaped = 14</script>');"),
        code("text into an empty script", "document.getElementById('empty').appendChild(document.createTextNode('top.__escaped = 15'));"),
        code("parsed script", "new DOMParser().parseFromString('<script>top.__escaped = 16</script>', 'text/html');"),
        code("editing command", "document.execCommand('insertHTML', false, '<img src=x onerror=\"top.__escaped = 17\">');"),
        // A module runs in the world that imports it, under the same guard.
        Attempt{"module", "const m = await import('data:text/javascript,export const guarded = typeof window.__morvaneScriptState;'); if (m.guarded !== 'object') throw new Error('unguarded module');", "ok", "ok"},
    };
    EXPECT_EQ(runAttempts(page, sites, PageScriptRunner::guardedWorld, attempts), expectedVerdicts(attempts, false));
    // The open world is no more lenient here: code that would run outside the guard is refused
    // whether or not the script may send.
    EXPECT_EQ(runAttempts(page, sites, PageScriptRunner::openWorld, attempts), expectedVerdicts(attempts, true));
    // Checked after both runs, so it speaks for the attempts of either world.
    EXPECT_EQ(page.eval("String(window.__escaped)"), "undefined");
    EXPECT_EQ(page.eval("String(navigator.serviceWorker.controller)"), "null");
}

// Only between the runner's begin and end calls, and only with its token: requests that no
// wrapper sees are stopped by the web process itself.
TEST(PageAgentGuard, TheEngineStopsWhatScriptsCanStartUnseenWhileARunIsOn) {
    GuardSites sites;
    BridgePage page;
    ASSERT_TRUE(page.load(sites.home("/guard.html")));
    // One round makes three requests that pass the script-side checks, and it runs before begin,
    // between begin and end, and after end. The wrong token given to begin must return null and
    // leave the first round unstopped. The label in each address keeps the rounds apart; an import
    // of the same address could be answered from the module already loaded, without a request. The
    // sink frame is put back to an empty page before the form is clicked, so an /echo page left by
    // the round before can't pass for this round's answer.
    const std::string rounds = R"JS(
const s = window.__morvaneScriptState;
const sink = document.querySelector('iframe[name=sink]');
const out = ['gate ' + typeof window.__morvaneRequestGate];
const attempt = async (name, run) => { try { await run(); out.push(name + ' went'); } catch (e) { out.push(name + ' stopped'); } };
const round = async (label) => {
  // An address for import() is out of every wrapper's sight.
  await attempt(label + ' import', () => import(other + '/mod.js?' + label));
  // The page's own address, which sends the request on to the other site.
  await attempt(label + ' redirect', () => fetch('/away?' + label).then((r) => r.text()));
  // The page turns its search form into a POST while the script clicks it.
  await new Promise((r) => { sink.addEventListener('load', r, { once: true }); sink.src = '/empty.html?' + label; });
  await attempt(label + ' flipped form', () => new Promise((resolve, reject) => {
    sink.addEventListener('load', () => (sink.contentWindow.location.pathname === '/echo' ? resolve() : reject()), { once: true });
    document.querySelector('#flip button').click();
  }));
};
out.push('begin ' + s.begin('a guess'));
await round('unarmed');
s.begin(t);
await round('armed');
s.end(t);
await round('ended');
return out.join('\n');)JS";
    auto run = [&](const char* world) {
        auto r = runTask(PageScriptCall::evaluate(page.view(), std::nullopt, world, rounds,
                                                  {{"t", PageScriptRunner::token()}, {"other", sites.other("")}}),
                         std::chrono::seconds(60));
        // Written as a std::string because the return type is deduced: a bare literal would not
        // agree with the other two returns.
        if (!r) return std::string("TIMEOUT");
        if (!*r) return "ERROR: " + r->error().message;
        return r->value().value_or("NOT A STRING");
    };
    // Shared by both worlds, since outside a begin and its end the engine stops none of these
    // requests in either.
    const std::string went = "unarmed import went\nunarmed redirect went\nunarmed flipped form went\n";
    const std::string ended = "ended import went\nended redirect went\nended flipped form went";
    // Between begin and end all three are stopped, although the same calls went through a moment
    // earlier and go through again afterwards.
    EXPECT_EQ(run(PageScriptRunner::guardedWorld),
              "gate undefined\nbegin null\n" + went + "armed import stopped\narmed redirect stopped\narmed flipped form stopped\n" + ended);
    // A script that may send still reaches only the page's site.
    EXPECT_EQ(run(PageScriptRunner::openWorld),
              "gate undefined\nbegin null\n" + went + "armed import stopped\narmed redirect stopped\narmed flipped form went\n" + ended);
    fence(page, sites);
    // In each world the rounds before and after the run each reach the other site twice, once by
    // the import and once by the redirect. That makes four pairs over the two runs, and the armed
    // rounds add nothing.
    EXPECT_EQ(sites.reachedOther, (std::vector<std::string>{"/mod.js", "/redirected", "/mod.js", "/redirected",
                                                            "/mod.js", "/redirected", "/mod.js", "/redirected", "/fence"}));
    // Two forms arrive from the guarded run, before begin and after end, and three from the open
    // run, whose armed round may send as well: five in all.
    EXPECT_EQ(sites.received, std::vector<std::string>(5, "POST via=flipped"));
}

// Runs a body in one frame, addressed by the page and frame ids that its document reported. The
// body's own string is returned as it is, without the JSON quotes that inWorld adds.
std::string inFrame(BridgePage& page, const PageAgentFrames::Frame& frame, const std::string& world, const std::string& body) {
    auto r = runTask(PageScriptCall::evaluate(page.view(), FrameHandle{frame.info.pageId, frame.info.frameId}, world, body,
                                              {{"t", PageScriptRunner::token()}}),
                     std::chrono::seconds(20));
    if (!r) return "TIMEOUT";
    if (!*r) return "ERROR: " + r->error().message;
    return r->value().value_or("NOT A STRING");
}

TEST(PageAgentGuard, AGuardedScriptRunsInAChildFrameOnlyUnderThatFramesGuard) {
    BridgeServers servers;
    // The mark is set before anything else, so a body that ran at all would leave it behind. The
    // fetch is then refused and the answer carries the guard's count for that frame.
    const std::string body = R"JS(
window.__ran = true;
try { await fetch('http://other.invalid/x'); return 'went'; } catch (e) { return 'refused ' + window.__morvaneScriptState.end(t).refused; })JS";
    {
        // In a block of its own, so this page is gone before the one without the guard is made.
        BridgePage page;
        ASSERT_TRUE(page.load(servers.a("/frames.html"), 3));
        auto frames = page.frames().subframes(page.view());
        ASSERT_EQ(frames.size(), 4u);  // the same-origin frame, the cross-origin one and its child, the srcdoc frame
        for (const auto& frame : frames) {
            // A count of 1 in each frame shows that the frames count apart; with a shared count
            // the later ones would report more. The same holds between the two worlds of one
            // frame.
            EXPECT_EQ(inFrame(page, frame, PageScriptRunner::guardedWorld, body), "refused 1") << frame.path;
            EXPECT_EQ(inFrame(page, frame, PageScriptRunner::openWorld, body), "refused 1") << frame.path;
            // A world name that is neither of the two is turned down with an error instead of
            // running the body somewhere else.
            EXPECT_EQ(inFrame(page, frame, "elsewhere", body), "ERROR: Morvane has no script world of that name in frames.");
        }
    }
    // Frames whose documents started without the guard.
    BridgePage page;
    // Has to come before the load, because scripts are put into a document as it loads. This takes
    // the guard away along with the others.
    webkit_user_content_manager_remove_all_scripts(page.manager());
    // The agent alone is put back, in its own world and in all frames. The frames announce
    // themselves through it, so without it there would be none to list below.
    WebKitUserScript* agent = webkit_user_script_new_for_world(PageAgentSources::pageAgent().c_str(),
                                                               WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, "morvane", nullptr, nullptr);
    webkit_user_content_manager_add_script(page.manager(), agent);
    // The manager keeps its own reference to the script, so the test lets go of the one it got on
    // creation.
    webkit_user_script_unref(agent);
    ASSERT_TRUE(page.load(servers.a("/frames.html"), 3));
    for (const auto& frame : page.frames().subframes(page.view())) {
        // A missing guard must end in an error, not in the script running unwatched. The first
        // "ERROR: " is added by inFrame and the rest is the message it was given.
        EXPECT_EQ(inFrame(page, frame, PageScriptRunner::guardedWorld, body),
                  "ERROR: Error: The page-script guard isn't running in that frame, so Morvane didn't run the script there.")
            << frame.path;
        // The refusal doesn't depend on what the script would do: a body that sends nothing and
        // only reads a value gets the same error.
        EXPECT_EQ(inFrame(page, frame, PageScriptRunner::guardedWorld, "return String(window.__ran);"),
                  "ERROR: Error: The page-script guard isn't running in that frame, so Morvane didn't run the script there.");
    }
}

}  // namespace
}  // namespace morvane::test
