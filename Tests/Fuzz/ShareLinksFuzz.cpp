// Received folder and easel share links, the input taken as the JSON they carry: each reads to
// something within its bounds or to nothing, and a folder written back reads the same.
#include "MorvaneCore/Easel/EaselShareLink.h"
#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

std::size_t depth(const std::vector<FolderShareLink::Node>& nodes) {
    std::size_t deepest = 0;
    for (const auto& node : nodes) deepest = std::max(deepest, node.kind == FolderShareLink::Node::Kind::folder ? 1 + depth(node.items) : 0);
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto packed = RawDeflate::deflate(fuzz::text(data, size));
    if (!packed) return 0;
    const std::string payload = Base64::urlEncoded(*packed);

    if (const auto folder = FolderShareLink::folder(std::string(FolderShareLink::prefix) + payload)) {
        FUZZ_CHECK(folder->linkCount() > 0);
        FUZZ_CHECK(depth(folder->items) < FolderShareLink::maxNesting);
        const auto link = FolderShareLink::url(*folder);
        FUZZ_CHECK(link.has_value());
        FUZZ_CHECK(FolderShareLink::folder(*link) == folder);
    }

    for (const std::string& link : {std::string(EaselShareLink::prefix) + payload, std::string(EaselShareLink::installScheme) + "://" + payload}) {
        const auto received = EaselShareLink::easel(link);
        if (!received) continue;
        FUZZ_CHECK(!received->easel.items.empty());
        FUZZ_CHECK(received->easel.items.size() <= EaselShareLink::maxItems);
    }
    return 0;
}
