// What a live folder's plug-in or service answers: a snapshot of items and actions, pull requests
// and a filter. Each reads or is refused with a decoding error, never another exception, and
// what reads writes back as JSON that reads again.
#include "MorvaneCore/LiveFolders/GitHubLiveFilter.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginSnapshot.h"
#include "MorvaneCore/LiveFolders/LivePullRequest.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

template <class T>
std::optional<T> decoded(const Json& json) {
    try {
        return json.get<T>();
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto json = parseJson(fuzz::text(data, size));
    if (!json) return 0;
    if (auto snapshot = decoded<LiveFolderPluginSnapshot>(*json)) {
        Json written = *snapshot;
        FUZZ_CHECK(decoded<LiveFolderPluginSnapshot>(written));
    }
    if (auto pull = decoded<LivePullRequest>(*json)) {
        Json written = *pull;
        FUZZ_CHECK(decoded<LivePullRequest>(written));
    }
    (void)decoded<GitHubLiveFilter>(*json);
    if (json->is_array())
        for (const Json& element : *json) (void)decoded<LivePullRequest>(element);
    return 0;
}
