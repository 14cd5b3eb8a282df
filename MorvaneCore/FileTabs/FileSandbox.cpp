/*
 * Builds and checks the addresses, policies and page through which a chat's files are shown and
 * run. `url` writes a file address, and `request` reads one back, accepting it only for the given
 * chat and a single plain file name. `allows` rests on `request` for the file scheme and admits a
 * short list of other addresses. `runShell` makes a page that runs a script in a worker and prints
 * its console output, relying on the blob workers that the content policy permits. The policy and
 * rule texts are built on first use and then shared by reference.
 */
#include "MorvaneCore/FileTabs/FileSandbox.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

namespace morvane::FileSandbox {

// `form-action` has to be spelled out because it does not fall back to `default-src`. `worker-src`
// must keep blob:, since the page from `runShell` starts its worker from a blob URL.
const std::string& contentSecurityPolicy() {
    static const std::string policy = fmt::format(
        "default-src 'self' {0}: data: blob: 'unsafe-inline' 'unsafe-eval'; connect-src 'self' {0}: data: blob:; worker-src blob:; "
        "form-action 'none'",
        scheme);
    return policy;
}

// Makes a JSON array with one blocking rule per scheme, each anchored with "^" so that it matches
// the start of the address and not a scheme name further in.
const std::string& contentRules() {
    static const std::string rules = [] {
        std::string text = "[";
        for (std::size_t i = 0; i < blockedSchemes.size(); ++i) {
            if (i) text += ",";
            // Doubled braces print as single ones in a format string; only the "{}" after "^"
            // takes the scheme.
            text += fmt::format(R"({{"trigger":{{"url-filter":"^{}:"}},"action":{{"type":"block"}}}})", blockedSchemes[i]);
        }
        return text + "]";
    }();
    return rules;
}

std::string url(UUID chat, std::string_view name, bool run) {
    // These characters would end or split the path segment if left bare, so "a?b.js" is written as
    // "a%3Fb.js" and its "?" is not taken for the query.
    static const PercentEncodeSet allowed = PercentEncodeSet::pathAllowed().removing("/?#;");
    // `request` accepts this address only while `scheme` is spelled like the prefix written out
    // here, so change both together.
    return "morvane-file://" + chat.lowercaseString() + "/" + percentEncode(name, allowed) + (run ? "?run" : "");
}

// Takes the path still encoded and checks it twice. A bare "/" is refused before decoding, and the
// decoded text is checked again, because "%2F" and "%2e%2e" show their meaning only then.
std::optional<std::string> name(std::string_view path) {
    if (!path.starts_with('/')) return std::nullopt;
    std::string_view rest = path.substr(1);
    if (rest.empty() || rest.find('/') != std::string_view::npos) return std::nullopt;
    auto decoded = percentDecode(rest);
    if (!decoded || decoded->empty() || *decoded == "." || *decoded == "..") return std::nullopt;
    // The length of 3 is given explicitly because the text holds a null character, at which a
    // plain literal would end.
    if (decoded->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    return decoded;
}

std::optional<Request> request(const URL& url, UUID chat) {
    auto written = url.scheme();
    if (!written || Text::asciiLowercased(*written) != scheme) return std::nullopt;
    auto host = url.host();
    auto id = host ? UUID::fromString(*host) : std::nullopt;
    // The host is compared as a UUID rather than as text, and a file address of another chat is
    // refused here.
    if (!id || *id != chat) return std::nullopt;
    auto file = name(url.encodedPath());
    if (!file) return std::nullopt;
    // Only the exact query "run" asks for a run; "?run=1" still yields a request, but with the
    // flag false.
    return Request{chat, std::move(*file), url.query() == std::optional<std::string_view>("run")};
}

std::optional<Request> request(std::string_view text, UUID chat) {
    auto parsed = URL::parse(text);
    return parsed ? request(*parsed, chat) : std::nullopt;
}

// Made files come before attached ones of the same name. A made file without a kept version does
// not end the search, which goes on to the attachments, and `made` may be null.
std::optional<Sibling> sibling(std::string_view named, const MobileMadeFiles* made, const std::vector<AttachedFileRef>& attached) {
    if (made)
        if (const MadeFile* file = made->file(named))
            if (const MadeFileVersion* kept = file->kept()) return MadeSibling{file->id, file->relativePath(*kept)};
    std::string lower = Text::lowercased(named);
    // Letter case is ignored, and the first held attachment wins when several share a name.
    for (const auto& ref : attached)
        if (ref.isHeld && Text::lowercased(ref.name) == lower) return AttachedSibling{ref.id};
    return std::nullopt;
}

bool allows(std::string_view text, UUID chat) {
    auto parsed = URL::parse(text);
    if (!parsed || !parsed->scheme()) return false;
    std::string written = Text::asciiLowercased(*parsed->scheme());
    if (written == scheme) return request(*parsed, chat).has_value();
    if (written == "about") {
        // Skips the six characters of "about:". The rest must match exactly, so "about:blank#x" is
        // refused.
        std::string rest = Text::asciiLowercased(std::string_view(parsed->absoluteString()).substr(6));
        return rest == "blank" || rest == "srcdoc";
    }
    return written == "data" || written == "blob";
}

// A request for a new window is refused whatever its address.
bool allowsNavigation(std::string_view text, UUID chat, bool opensNewWindow) { return !opensNewWindow && allows(text, chat); }

std::string mimeType(std::string_view fileName) {
    auto dot = fileName.find_last_of('.');
    auto slash = fileName.find_last_of('/');
    // A name without a dot, with just a leading one, or with its last dot in a folder part has no
    // extension: ".html" and "a.b/readme" both end as octet-stream. Otherwise the text after the
    // last dot counts, in any letter case.
    std::string ext = dot == std::string_view::npos || dot == 0 || (slash != std::string_view::npos && dot < slash)
                          ? std::string()
                          : Text::asciiLowercased(fileName.substr(dot + 1));
    if (ext == "html" || ext == "htm") return "text/html; charset=utf-8";
    if (ext == "xhtml") return "application/xhtml+xml";
    if (ext == "js" || ext == "mjs" || ext == "cjs") return "text/javascript; charset=utf-8";
    if (ext == "css") return "text/css; charset=utf-8";
    if (ext == "json") return "application/json";
    if (ext == "svg") return "image/svg+xml";
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "webp") return "image/webp";
    if (ext == "txt" || ext == "md" || ext == "csv") return "text/plain; charset=utf-8";
    if (ext == "woff2") return "font/woff2";
    if (ext == "woff") return "font/woff";
    return "application/octet-stream";
}

namespace {

// Six lines, so a worker error's line number less 6 is the line of the source.
constexpr std::string_view prelude =
    "const __fmt = (v) => { if (typeof v === 'string') return v; if (v instanceof Error) return String(v); try { const j = JSON.stringify(v); return j === undefined ? String(v) : j; } catch (e) { return String(v); } };\n"
    "const __send = (level, args) => postMessage({ t: 'log', level, text: Array.prototype.map.call(args, __fmt).join(' ') });\n"
    "console.log = console.info = console.debug = function () { __send('log', arguments); };\n"
    "console.warn = function () { __send('warn', arguments); };\n"
    "console.error = function () { __send('error', arguments); };\n"
    "self.addEventListener('message', (e) => { if (e.data === 'ping') postMessage({ t: 'pong' }); }); self.addEventListener('unhandledrejection', (e) => __send('error', ['Uncaught (in promise) ' + __fmt(e.reason)]));\n";

// Passed to `fmt::format` as an argument and not as part of the pattern, so its braces need no
// doubling.
constexpr std::string_view style = R"(:root { color-scheme: light dark; --ink: #1d1a22; --quiet: rgba(29,26,34,.45); --warn: #a15c00; --error: #c62f35; --rule: rgba(29,26,34,.08); }
@media (prefers-color-scheme: dark) { :root { --ink: #f2eff6; --quiet: rgba(242,239,246,.45); --warn: #f0b44c; --error: #ff6b70; --rule: rgba(242,239,246,.1); } }
html, body { margin: 0; background: transparent; color: var(--ink); font: 12.5px/1.5 ui-monospace, Menlo, monospace; }
#console { padding: 6px 0 24px; }
.line { padding: 3px 16px; border-bottom: 1px solid var(--rule); white-space: pre-wrap; word-break: break-word; overflow-wrap: anywhere; }
.line.status { color: var(--quiet); border-bottom: none; }
.line.warn { color: var(--warn); }
.line.error { color: var(--error); })";

// Expects `source`, `limit` and `prelude` to be declared just before it. Every 250 ms it pings the
// worker, and any message back resets the clock; a script stuck in a loop can't answer, so it is
// terminated once the silence exceeds `limit`. The "ran" message does not stop the timer, because
// later callbacks may still hang. The newline before that message keeps a final "//" comment in
// the source from swallowing it. Output is set through `textContent`, so logged markup shows as
// text.
constexpr std::string_view runner = R"(
(() => {
  const box = document.getElementById('console');
  let last = Date.now(), ended = false, wrote = false, worker = null, timer = null;
  const line = (level, text) => {
    const row = document.createElement('div');
    row.className = 'line ' + level;
    row.textContent = text;
    box.appendChild(row);
    if (level !== 'status') wrote = true;
  };
  const end = (state) => {
    if (ended) return;
    ended = true;
    document.body.dataset.state = state;
    if (timer !== null) { clearInterval(timer); timer = null; }
  };
  const code = prelude + source + '\n;postMessage({ t: "ran" });\n';
  try {
    worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
  } catch (e) {
    line('error', 'Couldn\u2019t run: ' + String(e));
    end('failed');
    return;
  }
  worker.onmessage = (e) => {
    last = Date.now();
    const m = e.data || {};
    if (m.t === 'log') line(m.level, m.text);
    else if (m.t === 'ran' && !ended) {
      document.body.dataset.state = 'ran';
      if (!wrote) line('status', 'Ran, with nothing logged.');
    }
  };
  worker.onerror = (e) => {
    e.preventDefault();
    if (ended) return;
    line('error', 'Uncaught ' + (e.message || 'error') + (e.lineno ? ' (line ' + Math.max(1, e.lineno - 6) + ')' : ''));
    worker.terminate();
    end('failed');
  };
  timer = setInterval(() => {
    if (ended) return;
    if (Date.now() - last > limit) {
      worker.terminate();
      line('status', 'Stopped after ' + (limit / 1000) + ' seconds: the script kept running without a break.');
      end('stopped');
    } else {
      worker.postMessage('ping');
    }
  }, 250);
})();
)";

// `dump` throws on text that is not valid UTF-8; the fallback is an empty string literal, so the
// page still parses and runs an empty script.
std::string jsonLiteral(std::string_view text) {
    try {
        return nlohmann::json(std::string(text)).dump();
    } catch (const nlohmann::json::exception&) {
        return "\"\"";
    }
}

}  // namespace

std::string runShell(std::string_view source, std::string_view fileName) {
    std::string literal = Text::replacingAll(jsonLiteral(source), "<", "\\u003c");
    std::string preludeLiteral = Text::replacingAll(jsonLiteral(prelude), "<", "\\u003c");
    // "&" must be replaced first; the other way round, the "&" of a fresh "&lt;" would be escaped
    // again and the title would show "&lt;" for "<".
    std::string title = Text::replacingAll(Text::replacingAll(std::string(fileName), "&", "&amp;"), "<", "&lt;");
    // The arguments fill the braces in order, and the limit is turned into milliseconds to match
    // the `Date.now()` differences in the runner.
    return fmt::format(
        "<!doctype html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>{}</title><style>\n{}\n</style></head>\n<body data-state=\"running\"><div id=\"console\" role=\"log\" aria-label=\"Console\"></div>\n"
        "<script>\nconst source = {};\nconst limit = {};\nconst prelude = {};{}</script></body></html>\n",
        title, style, literal, watchdogSeconds * 1000, preludeLiteral, runner);
}

}  // namespace morvane::FileSandbox
