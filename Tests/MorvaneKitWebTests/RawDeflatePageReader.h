#pragma once
#include <string>

#include "MorvaneKit/Browser/PageScriptCall.h"
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

namespace morvane::test {

// What a web page reading a share link does with its payload, in its own world: base64url, then
// the browser's own raw inflater. The inflated text, or "FAILED: " and the reason.
inline std::string inflatedInPage(BridgePage& page, const std::string& payload) {
    constexpr const char* reader = R"JS(
const b64 = payload.replace(/-/g, '+').replace(/_/g, '/');
const bin = atob(b64 + '='.repeat((4 - b64.length % 4) % 4));
const bytes = Uint8Array.from(bin, c => c.charCodeAt(0));
const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
return await new Response(stream).text();)JS";
    auto read = runTask(PageScriptCall::evaluate(page.view(), PageScriptCall::mainFrame(page.view()), "", reader, {{"payload", payload}}),
                        std::chrono::seconds(30));
    if (!read) return "FAILED: the page did not answer";
    if (!*read) return "FAILED: " + read->error().message;
    if (!read->value()) return "FAILED: no text";
    return *read->value();
}

}  // namespace morvane::test
