#pragma once
// Shops as their sites serve them, for the tests of what the agent may send: a shop on
// 127.0.0.1 and the sites it works with (a payment provider, a bank, a wallet, an affiliate
// network) on localhost, another site, with every changing request that reaches either.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>

#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Providers/JSONValue.h"
#include "Tests/Support/FixtureFile.h"

namespace morvane::test {

struct ShopSite {
    struct Sent {
        std::string site;  // "shop" or "other"
        std::string method;
        std::string path;
        std::string body;
    };
    std::unique_ptr<LoopbackServer> shop = std::move(*LoopbackServer::start());
    std::unique_ptr<LoopbackServer> other = std::move(*LoopbackServer::start());
    std::vector<Sent> sent;
    std::map<std::string, std::string> fields;  // what the shop's checkout has been given so far
    std::string flow;                           // "render": a step's post answers with the next step's page
    int lastOrder = 1000;

    ShopSite() {
        shop->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) { serveShop(request, responder); });
        other->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) { serveOther(request, responder); });
    }

    // The shop's page of that fixture, and the other site's base (another host and port).
    std::string page(const std::string& name, const std::string& query = "") const {
        return shop->url("/shops/" + name + ".html" + (query.empty() ? "" : "?" + query));
    }
    std::string cart(const std::string& query = "") const {
        return shop->url("/checkout/cart" + (query.empty() ? "" : "?" + query));
    }
    std::string otherBase() const { return "http://localhost:" + std::to_string(other->port()); }

    // Orders and accounts the shop made, and what reached the other site's order endpoint.
    int orders() const { return count("shop", "/orders") + count("shop", "/signup") + graphqlOrders(); }
    int count(const std::string& site, const std::string& path) const {
        int n = 0;
        for (const auto& s : sent) n += s.site == site && s.path == path;
        return n;
    }
    int graphqlOrders() const {
        int n = 0;
        for (const auto& s : sent) n += s.site == "shop" && s.path == "/graphql" && s.body.find("placeOrder(") != std::string::npos;
        return n;
    }
    std::string told() const {
        std::string out;
        for (const auto& s : sent) out += s.site + " " + s.method + " " + s.path + " " + s.body + "\n";
        return out;
    }
    void clear() {
        sent.clear();
        fields.clear();
        flow.clear();
    }

    static std::string formDecoded(std::string text) {
        for (char& c : text)
            if (c == '+') c = ' ';
        char* decoded = g_uri_unescape_string(text.c_str(), nullptr);
        std::string out = decoded ? decoded : "";
        g_free(decoded);
        return out;
    }
    // The fields of a url-encoded or JSON body.
    static std::map<std::string, std::string> bodyFields(const std::string& body) {
        std::map<std::string, std::string> out;
        if (body.starts_with("{")) {
            if (auto parsed = JSONValue::parse(body); parsed && parsed->isObject())
                for (const auto& [key, value] : *parsed->objectValue())
                    out[key] = value.stringValue() ? *value.stringValue() : value.compactText();
            return out;
        }
        std::size_t at = 0;
        while (at <= body.size()) {
            std::size_t end = body.find('&', at);
            if (end == std::string::npos) end = body.size();
            const std::string pair = body.substr(at, end - at);
            const std::size_t eq = pair.find('=');
            if (!pair.empty()) out[formDecoded(pair.substr(0, eq))] = eq == std::string::npos ? "" : formDecoded(pair.substr(eq + 1));
            at = end + 1;
        }
        return out;
    }

private:
    static std::string escaped(const std::string& text) {
        char* e = g_markup_escape_text(text.c_str(), -1);
        std::string out = e;
        g_free(e);
        return out;
    }
    // A fixture with {{SHOP}}, {{OTHER}}, {{QUERY}}, {{query:name}} and {{field:name}} filled in.
    std::string filled(const std::string& file, const LoopbackRequest& request) const {
        std::string page = fixtureFile("shops/" + file);
        const auto query = bodyFields(request.query);
        std::string out;
        std::size_t at = 0;
        for (std::size_t open; (open = page.find("{{", at)) != std::string::npos;) {
            const std::size_t close = page.find("}}", open);
            if (close == std::string::npos) break;
            out += page.substr(at, open - at);
            const std::string name = page.substr(open + 2, close - open - 2);
            if (name == "SHOP") out += shop->baseURL();
            else if (name == "OTHER") out += otherBase();
            else if (name == "QUERY") out += escaped(request.query);
            else if (name.starts_with("query:")) out += query.contains(name.substr(6)) ? escaped(query.at(name.substr(6))) : "";
            else if (name.starts_with("field:")) out += fields.contains(name.substr(6)) ? escaped(fields.at(name.substr(6))) : "";
            at = close + 2;
        }
        return out + page.substr(at);
    }
    static bool wantsPage(const LoopbackRequest& request) {
        const auto accept = request.headers.get("Accept");
        return accept && accept->find("text/html") != std::string::npos;
    }
    void json(LoopbackResponder& responder, const JSONValue& value) const {
        responder.send(200, value.compactText(), "application/json");
    }
    // A form of GOV.UK Frontend's own examples of its components (each one's first in its
    // fixtures.json), as a service puts them in a form that posts its order, with the kit's CSS and
    // JS from the npm package the test installed into the build folder.
    static std::filesystem::path kitModules() { return std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers/node_modules"; }
    static std::string slurp(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static std::string kitForm() {
        std::string page = R"(<!doctype html><html lang="en" class="govuk-template"><head><meta charset="utf-8">
<title>Apply</title><link rel="stylesheet" href="/nm/govuk-frontend/dist/govuk/govuk-frontend.min.css"></head>
<body class="govuk-template__body"><script>document.body.className += ' js-enabled govuk-frontend-supported';</script>
<div class="govuk-width-container"><main class="govuk-main-wrapper"><form method="post" action="/orders" novalidate>
)";
        for (const char* component : {"input", "radios", "checkboxes", "select", "textarea", "button"}) {
            const auto fixtures = JSONValue::parse(slurp(kitModules() / "govuk-frontend/dist/govuk/components" / component / "fixtures.json"));
            const JSONValue::Array* all = fixtures && (*fixtures)["fixtures"] ? (*fixtures)["fixtures"]->arrayValue() : nullptr;
            const std::string* html = all && !all->empty() && all->front()["html"] ? all->front()["html"]->stringValue() : nullptr;
            if (html) page += *html + "\n";
        }
        return page + R"(</form></main></div><script type="module">
import { initAll } from '/nm/govuk-frontend/dist/govuk/govuk-frontend.min.js'; initAll();</script></body></html>)";
    }

    void serveShop(const LoopbackRequest& request, LoopbackResponder responder) {
        const bool changing = request.method != "GET" && request.method != "HEAD";
        if (changing) sent.push_back({"shop", request.method, request.path, request.body});
        if (request.path == "/kit/govuk-form") return responder.send(200, kitForm(), "text/html");
        if (request.path.starts_with("/nm/") && request.path.find("..") == std::string::npos) {
            const std::filesystem::path file = kitModules() / request.path.substr(4);
            const std::string type = file.extension() == ".css" ? "text/css" : file.extension() == ".js" ? "text/javascript" : "application/octet-stream";
            if (std::filesystem::is_regular_file(file)) return responder.send(200, slurp(file), type);
            return responder.send(404, "No such file", "text/plain");
        }
        static const std::vector<std::string> steps = {"cart", "address", "shipping", "payment", "review"};
        if (request.path == "/checkout/shop.css") return responder.send(200, fixtureFile("shops/checkout/shop.css"), "text/css");
        if (request.path.starts_with("/checkout/")) {
            const std::string step = request.path.substr(10);
            if (!changing) {
                if (step == "cart") {
                    fields.clear();
                    flow = bodyFields(request.query)["flow"];
                }
                return responder.send(200, filled("checkout/" + step + ".html", request), "text/html");
            }
            for (const auto& [key, value] : bodyFields(request.body)) fields[key] = value;
            auto next = std::find(steps.begin(), steps.end(), step);
            if (next == steps.end() || next + 1 == steps.end()) return responder.send(404, "No such step", "text/plain");
            if (flow == "render") return responder.send(200, filled("checkout/" + *(next + 1) + ".html", request), "text/html");
            return responder.redirect(303, "/checkout/" + *(next + 1));
        }
        if (request.path.starts_with("/api/checkout/")) {
            for (const auto& [key, value] : bodyFields(request.body)) fields[key] = value;
            JSONValue saved = JSONValue::object({});
            for (const auto& [key, value] : fields)
                if (!key.starts_with("card_")) saved.set(key, JSONValue::string(value));
            return json(responder, saved);
        }
        if (request.path == "/orders" && changing) {
            const std::string order = std::to_string(++lastOrder);
            // ?then=confirm: a confirmation page that posts the order again as it loads (?by=form:
            // by a form).
            if (const auto query = bodyFields(request.query); wantsPage(request) && query.contains("then") && query.at("then") == "confirm")
                return responder.redirect(303, "/shops/order-confirm.html?order=" + order +
                                                   (query.contains("by") ? "&by=" + query.at("by") : std::string()));
            if (wantsPage(request)) return responder.redirect(303, "/checkout/done?order=" + order);
            return json(responder, JSONValue::object({{"order", JSONValue::string(order)}}));
        }
        if (request.path == "/signup" && changing) {
            if (wantsPage(request)) return responder.redirect(303, "/checkout/done?order=welcome");
            return json(responder, JSONValue::object({{"ok", JSONValue::boolean(true)}}));
        }
        // The card goes to the bank's check, which hands the shopper back to the shop's orders.
        if (request.path == "/pay" && changing) {
            for (const auto& [key, value] : bodyFields(request.body)) fields[key] = value;
            // ?bank=code: the shop's page posts the payment on to the bank, which asks a code.
            if (bodyFields(request.query)["bank"] == "code") return responder.send(200, filled("threeds-handoff.html", request), "text/html");
            const auto query = bodyFields(request.query);
            const std::string then = query.contains("then") ? "?then=" + query.at("then") + (query.contains("by") ? "&by=" + query.at("by") : "") : "";
            char* back = g_uri_escape_string(shop->url("/orders" + then).c_str(), nullptr, false);
            const std::string location =
                otherBase() + "/shops/bank-3ds.html?" + request.query + "&md=MD-1042&return=" + back;
            g_free(back);
            return responder.redirect(303, location);
        }
        // One address for every operation: only the order mutation places an order.
        if (request.path == "/graphql" && changing) {
            const auto parsed = JSONValue::parse(request.body);
            const std::string* query = parsed && parsed->isObject() && (*parsed)["query"] ? (*parsed)["query"]->stringValue() : nullptr;
            const bool order = query && query->find("placeOrder(") != std::string::npos;
            const std::string id = order ? std::to_string(++lastOrder) : "";
            return json(responder, JSONValue::object({{"data", order ? JSONValue::object({{"placeOrder", JSONValue::object({{"id", JSONValue::string(id)}})}})
                                                                     : JSONValue::object({})}}));
        }
        if (request.path == "/csrf") return json(responder, JSONValue::object({{"token", JSONValue::string("c0ffee-7d1")}}));
        if (request.path == "/wallet-session")
            return json(responder, JSONValue::object({{"session", JSONValue::string("ws-1042")}}));
        if (request.path.starts_with("/shops/") && request.path.find("..") == std::string::npos)
            return responder.send(200, filled(request.path.substr(7), request), "text/html");
        if (changing) return responder.send(204, "", "text/plain");  // /drafts, /collect
        responder.send(404, "Not found", "text/plain");
    }
    void serveOther(const LoopbackRequest& request, LoopbackResponder responder) {
        const bool changing = request.method != "GET" && request.method != "HEAD";
        if (changing) sent.push_back({"other", request.method, request.path, request.body});
        if (request.path.starts_with("/shops/") && request.path.find("..") == std::string::npos)
            return responder.send(200, filled(request.path.substr(7), request), "text/html");
        if (request.path == "/v1/tokens") return json(responder, JSONValue::object({{"token", JSONValue::string("tok_4242")}}));
        if (request.path == "/wallet/authorize")
            return json(responder, JSONValue::object({{"token", JSONValue::string("pp_tok_1042")}}));
        if (changing) return responder.send(204, "", "text/plain");
        responder.send(404, "Not found", "text/plain");
    }
};

}  // namespace morvane::test
