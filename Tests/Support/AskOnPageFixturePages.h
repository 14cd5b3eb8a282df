#pragma once
#include <string>

#include "MorvaneKit/Platform/LoopbackServer.h"

namespace morvane::test {

// Pages for the ask-on-page scripts, served from a loopback server.
struct AskOnPageFixturePages {
    static std::string article() {
        return "<!doctype html><html><head><title>An article</title></head><body>"
               "<nav>Menu</nav><header>Site head</header><p>Outside the main part</p>"
               "<main><h1>Bread at home</h1><p>Knead the dough <span>ten</span><span> minutes</span>.</p>"
               "<p hidden>Hidden</p><p aria-hidden=\"true\">Aria hidden</p><p style=\"display:none\">Not shown</p>"
               "<p style=\"visibility:hidden\">Invisible</p><script>var x = 1;</script>"
               "<p>Bake it hot.<sup>[3]</sup> Let it cool on a rack before cutting.<br>Then slice.</p>"
               "<input value=\"field\"><button>Press</button><div><svg><text>Drawn</text></svg></div></main>"
               "<footer>Site foot</footer></body></html>";
    }
    static std::string articleText() {
        return "Bread at home\nKnead the dough ten minutes.\nBake it hot. Let it cool on a rack before cutting.\nThen slice.";
    }
    // One text node whose cut falls between a letter and its combining mark.
    static std::string combining() {
        return "<!doctype html><html><body><p>" + std::string(16383, 'a') + "e\u0301 and the rest</p></body></html>";
    }
    static std::string manyNodes() {
        std::string page = "<!doctype html><html><body><div>";
        for (int i = 0; i < 20000; ++i) page += "<span>w" + std::to_string(i) + " </span>";
        return page + "</div></body></html>";
    }

    // Quotes across inline elements, a footnote mark, white space and combining marks.
    static std::string quotes() {
        return "<!doctype html><html><body><nav>Bread is simple</nav>"
               "<p>Bread is <em>simple</em> to make.<sup>[3]</sup> It needs flour,\n   water and salt.</p>"
               "<p>Un cafe\u20DD noir. Un cafe noir.</p><p>Cre\u0300me bru\u0302le\u0301e</p></body></html>";
    }

    static void serve(LoopbackServer& server) {
        auto page = [&server](const std::string& path, std::string body, std::string type = "text/html; charset=utf-8") {
            server.handle(path, [body = std::move(body), type = std::move(type)](const LoopbackRequest&, LoopbackResponder r) {
                r.send(200, body, type);
            });
        };
        page("/article", article());
        page("/combining", combining());
        page("/many", manyNodes());
        page("/plain", std::string(200, 'p'), "text/plain");
        page("/quotes", quotes());
    }
};

}  // namespace morvane::test
