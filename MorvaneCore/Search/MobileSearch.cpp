/*
 * Turns a query into an address and a results address back into its query, for a built-in engine
 * or a custom template. Each member first looks at customTemplate: when it is empty the work goes
 * to the free functions for the engine, otherwise the template is used. The template is stored as
 * typed, so it is trimmed again at each use.
 */
#include "MorvaneCore/Search/MobileSearch.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include "MorvaneCore/Search/SearchQueryEncoding.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane {

const MobileSearch MobileSearch::google{MobileSearchEngine::google};
const MobileSearch MobileSearch::bing{MobileSearchEngine::bing};
const MobileSearch MobileSearch::duckduckgo{MobileSearchEngine::duckduckgo};
const MobileSearch MobileSearch::ecosia{MobileSearchEngine::ecosia};
const MobileSearch MobileSearch::perplexity{MobileSearchEngine::perplexity};
const MobileSearch MobileSearch::kagi{MobileSearchEngine::kagi};

// The parameters hide the members of the same name, hence "this->" on the left. The template is
// moved only after the check has read it.
MobileSearch::MobileSearch(MobileSearchEngine engine, std::optional<std::string> customTemplate) : engine(engine) {
    if (customTemplate && isValidTemplate(*customTemplate)) this->customTemplate = std::move(customTemplate);
}

std::string MobileSearch::label() const {
    if (!customTemplate) return std::string(morvane::label(engine));
    std::string name = "Custom";
    // Trimmed as everywhere else the template is used: a stored template may keep the spaces
    // the check accepted.
    auto address = URL::parse(Text::replacingAll(SearchText::trimSpacesAndTabs(*customTemplate), "%s", "q"));
    if (address && address->scheme()) {
        if (auto host = address->host()) name = *host;
    }
    return std::string(withoutLeadingWWW(name));
}

bool MobileSearch::isValidTemplate(std::string_view templateText) {
    const auto trimmed = SearchText::trimSpacesAndTabs(templateText);
    // Exactly two pieces means exactly one "%s": none gives one piece, two give three.
    if (SearchText::splitKeepingEmpty(trimmed, "%s").size() != 2) return false;
    auto address = URL::parse(Text::replacingAll(trimmed, "%s", "q"));
    if (!address || !address->hasScheme("https")) return false;
    return address->host().has_value();
}

std::string MobileSearch::searchURL(std::string_view query) const {
    if (!customTemplate) return morvane::searchURL(engine, query);
    // A query that cannot be encoded is put in unchanged, so the caller still gets an address.
    const auto encoded = SearchQueryEncoding::alphanumericsAndUnreserved(query).value_or(std::string(query));
    return Text::replacingAll(SearchText::trimSpacesAndTabs(*customTemplate), "%s", encoded);
}

std::optional<URL> MobileSearch::suggestURL(std::string_view query) const {
    if (customTemplate) return std::nullopt;
    return morvane::suggestURL(engine, query);
}

std::optional<std::string> MobileSearch::queryFromResultsURL(std::string_view address) const {
    if (!customTemplate) return morvane::queryFromResultsURL(engine, address);
    const auto pieces = SearchText::splitKeepingEmpty(SearchText::trimSpacesAndTabs(*customTemplate), "%s");
    // The field is public and can be set without the constructor's check, so this guards the
    // access to the second piece.
    if (pieces.size() != 2) return std::nullopt;
    const auto& head = pieces[0];
    const auto& tail = pieces[1];
    if (!address.starts_with(head)) return std::nullopt;
    const auto remainder = address.substr(head.size());
    std::string_view value;
    if (!tail.empty()) {
        const auto at = remainder.find(tail);
        if (at == std::string_view::npos) return std::nullopt;
        value = remainder.substr(0, at);
    } else {
        // With nothing after "%s" the value ends at the next parameter or fragment, or at the end
        // of the address.
        value = remainder.substr(0, remainder.find_first_of("&#"));
    }
    auto decoded = SearchQueryEncoding::removingPercentEncoding(Text::replacingAll(std::string(value), "+", " "));
    if (!decoded) return std::nullopt;
    auto query = SearchText::trimSpacesAndTabs(*decoded);
    if (query.empty()) return std::nullopt;
    return query;
}

}  // namespace morvane
