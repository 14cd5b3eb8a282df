// The stored and synced sidebar document, and a received folder share link: bad text gives an
// error, and what reads writes back as text that reads the same.
#include "MorvaneCore/Sidebar/FolderShareLink.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto link = FolderShareLink::folder(text)) {
        FUZZ_CHECK(link->linkCount() > 0);
        const auto again = FolderShareLink::url(*link);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(FolderShareLink::folder(*again) == link);
    }
    const auto document = SidebarDocument::decode(text);
    if (!document) {
        FUZZ_CHECK(!document.error().empty());
        return 0;
    }
    const std::string written = document->encode();
    const auto again = SidebarDocument::decode(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *document);
    FUZZ_CHECK(again->encode() == written);
    return 0;
}
