#include "MorvaneCore/LiveFolders/GitHubLiveFilter.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

bool GitHubLiveFilter::isRepositoryHidden(std::string_view repository) const {
    const std::string wanted = Text::lowercased(repository);
    return std::ranges::any_of(hiddenRepositories, [&](const std::string& r) { return Text::lowercased(r) == wanted; });
}

void GitHubLiveFilter::setRepository(std::string_view repository, bool hidden) {
    const std::string wanted = Text::lowercased(repository);
    std::erase_if(hiddenRepositories, [&](const std::string& r) { return Text::lowercased(r) == wanted; });
    if (hidden) hiddenRepositories.emplace_back(repository);
}

void to_json(Json& j, const GitHubLiveFilter::Attributes& a) { j = a.rawValue; }

void from_json(const Json& j, GitHubLiveFilter::Attributes& a) {
    auto raw = jsonDecode<std::int64_t>(j);
    if (!raw) throw JsonDecodingError("Attributes must be an integer");
    a.rawValue = *raw;
}

void to_json(Json& j, const GitHubLiveFilter& f) { j = Json{{"attributes", f.attributes}, {"hiddenRepositories", f.hiddenRepositories}}; }

void from_json(const Json& j, GitHubLiveFilter& f) {
    f.attributes = jsonRequire<GitHubLiveFilter::Attributes>(j, "attributes");
    f.hiddenRepositories = jsonRequire<std::vector<std::string>>(j, "hiddenRepositories");
}

}  // namespace morvane
