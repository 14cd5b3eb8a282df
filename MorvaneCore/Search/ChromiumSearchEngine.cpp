/*
 * Converts search engines between Chromium's keyword-row JSON and a plain struct, and turns their
 * address templates into real addresses. Reading is lenient about optional fields, which fall back
 * to 0, empty or false, but a row without name, keyword or address is refused. Both search and
 * suggestion addresses go through expand(), which fills the placeholders and then tidies the
 * query.
 */
#include "MorvaneCore/Search/ChromiumSearchEngine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/SearchEngine.h"
#include "MorvaneCore/Search/SearchQueryEncoding.h"

namespace morvane {

namespace {

// Accepts a number or a decimal string, since templateURLData() writes the id as a string. A
// missing, malformed or out-of-range text gives 0, so callers can't tell those from a real 0.
std::int64_t integer(const Json& row, std::string_view key) {
    const Json* value = jsonMember(row, key);
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto v = value->get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? 0 : static_cast<std::int64_t>(v);
    }
    if (value->is_number_float()) {
        const double v = value->get<double>();
        // Only whole values pass: 3.0 gives 3, while 3.5 gives 0. The bound is 2^63, which a
        // double holds exactly; the largest int64 would round up to it, so the upper test must
        // exclude the bound itself for the cast to be defined.
        if (!std::isfinite(v) || std::trunc(v) != v || v < -9.2233720368547758e18 || v >= 9.2233720368547758e18) return 0;
        return static_cast<std::int64_t>(v);
    }
    if (!value->is_string()) return 0;
    std::string_view text = value->get_ref<const std::string&>();
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Just one sign has been removed, so "+-5" still has its minus here and gives 0.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    // Read as unsigned so the most negative value still fits.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // For "-9223372036854775808" the magnitude is limit + 1; subtracting from 0 wraps in unsigned
    // arithmetic, and the cast yields the smallest int64. Negating a signed value would overflow
    // there.
    if (negative) return magnitude > limit + 1 ? 0 : static_cast<std::int64_t>(0 - magnitude);
    return magnitude > limit ? 0 : static_cast<std::int64_t>(magnitude);
}

std::string text(const Json& row, std::string_view key) {
    const Json* value = jsonMember(row, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Missing, not a string and empty all come out as none.
std::optional<std::string> requiredText(const Json& row, std::string_view key) {
    auto value = text(row, key);
    if (value.empty()) return std::nullopt;
    return value;
}

std::string googleRoot() { return fmt::format("https://{}/", SearchHosts::googleWeb); }

std::string_view fixedValue(std::string_view name) {
    // The function returns views, so the built addresses live in statics that outlast the call.
    static const std::string root = googleRoot();
    static const std::string suggestRoot = root + "complete/";
    if (name == "inputEncoding" || name == "outputEncoding") return "UTF-8";
    if (name == "google:baseURL") return root;
    if (name == "google:baseSuggestURL") return suggestRoot;
    if (name == "google:suggestPath") return "search";
    if (name == "google:suggestClient") return "chrome";
    return {};
}

std::string tidied(std::string address) {
    const auto question = address.find('?');
    if (question == std::string::npos) return address;
    const auto hash = address.find('#', question + 1);
    const auto queryEnd = hash == std::string::npos ? address.size() : hash;
    // The pieces are views into address, which must stay unchanged until the result is put
    // together.
    std::vector<std::string_view> pieces;
    std::string_view query = std::string_view(address).substr(question + 1, queryEnd - question - 1);
    while (true) {
        const auto amp = query.find('&');
        const auto piece = query.substr(0, amp);
        if (!piece.empty() && piece.front() != '=') pieces.push_back(piece);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    std::string out = address.substr(0, question);
    if (!pieces.empty()) {
        out += '?';
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i) out += '&';
            out += pieces[i];
        }
    }
    out += address.substr(queryEnd);
    return out;
}

}  // namespace

std::optional<ChromiumSearchEngine> ChromiumSearchEngine::fromTemplateURLData(const Json& row) {
    auto name = requiredText(row, "short_name");
    auto keyword = requiredText(row, "keyword");
    auto address = requiredText(row, "url");
    // This has to come before the struct is built, because the three optionals are dereferenced
    // there.
    if (!name || !keyword || !address) return std::nullopt;
    const Json* safe = jsonMember(row, "safe_for_autoreplace");
    return ChromiumSearchEngine{integer(row, "id"),
                                std::move(*name),
                                std::move(*keyword),
                                std::move(*address),
                                text(row, "suggestions_url"),
                                text(row, "favicon_url"),
                                integer(row, "prepopulate_id"),
                                safe && safe->is_boolean() && safe->get<bool>(),
                                integer(row, "is_active"),
                                integer(row, "starter_pack_id"),
                                text(row, "synced_guid")};
}

Json ChromiumSearchEngine::templateURLData() const {
    Json row = Json::object();
    row["short_name"] = name;
    row["keyword"] = keyword;
    row["url"] = url;
    row["suggestions_url"] = suggestURL;
    row["favicon_url"] = faviconURL;
    row["prepopulate_id"] = prepopulateID;
    row["safe_for_autoreplace"] = safeForAutoreplace;
    row["is_active"] = isActive;
    row["starter_pack_id"] = starterPackID;
    // An id of 0 is left out, and since a missing key reads as 0, the value survives a round trip.
    // The same holds for an empty syncGUID.
    if (id != 0) row["id"] = std::to_string(id);
    if (!syncGUID.empty()) row["synced_guid"] = syncGUID;
    row["input_encodings"] = Json::array({"UTF-8"});
    row["alternate_urls"] = Json::array();
    row["date_created"] = "0";
    row["last_modified"] = "0";
    row["usage_count"] = 0;
    return row;
}

std::string ChromiumSearchEngine::expand(std::string_view templateText, std::string_view query, std::string_view language) {
    std::string out;
    std::string_view rest = templateText;
    while (!rest.empty()) {
        const auto open = rest.find('{');
        if (open == std::string_view::npos) {
            out += rest;
            break;
        }
        out += rest.substr(0, open);
        const auto close = rest.find('}', open + 1);
        if (close == std::string_view::npos) {
            // An opening brace without a closing one isn't a placeholder, so the remainder is
            // copied as it stands.
            out += rest.substr(open);
            break;
        }
        const auto name = rest.substr(open + 1, close - open - 1);
        if (name == "searchTerms") out += SearchQueryEncoding::alphanumericsAndUnreserved(query).value_or(std::string(query));
        else if (name == "language") out += language;
        else out += fixedValue(name);
        rest.remove_prefix(close + 1);
    }
    return tidied(std::move(out));
}

std::string ChromiumSearchEngine::searchURL(std::string_view query) const { return expand(url, query, "en"); }

std::optional<std::string> ChromiumSearchEngine::suggestionURL(std::string_view query) const {
    std::string templateText = suggestURL;
    // A template that starts with this placeholder is replaced whole, so whatever followed it has
    // no effect. The doubled braces are fmt's escape and leave {searchTerms} for expand() to fill.
    if (templateText.starts_with("{google:baseSuggestURL}"))
        templateText = fmt::format("https://{}/complete/search?client=chrome&ie=utf-8&oe=utf-8&q={{searchTerms}}", SearchHosts::googleWeb);
    if (templateText.empty()) return std::nullopt;
    // Letters of other scripts stay unencoded in the query; as escapes the address parses, so a
    // query in any script still gets suggestions.
    auto expanded = SearchQueryEncoding::escapingNonASCII(expand(templateText, query, "en"));
    if (!URL::parse(expanded)) return std::nullopt;
    return expanded;
}

// The tests run from strongest to weakest: a nonzero starterPackID rules the engine out, then an
// isActive of 1 or 2 decides alone. For other values, an engine that is safe to replace needs a
// positive prepopulateID: 3 gives true, 0 gives false. One that isn't safe to replace gives true.
bool ChromiumSearchEngine::takesTab() const {
    if (starterPackID != 0) return false;
    if (isActive == 1) return true;
    if (isActive == 2) return false;
    return safeForAutoreplace ? prepopulateID > 0 : true;
}

}  // namespace morvane
