// Typed addresses and the program's own addresses: a typed file path opens a file address, a
// pinned destination is an address with a scheme, and the program's addresses write back as
// themselves.
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Search/TypedURL.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    TypedURL::looksLikeURL(text, false);
    if (TypedURL::looksLikeURL(text, true)) {
        const std::string address = TypedURL::fromInput(text, "/home/fuzz");
        const std::string trimmed = SearchText::trimSpacesAndTabs(text);
        if (trimmed.starts_with('/') || trimmed.starts_with('~')) {
            const auto url = URL::parse(address);
            FUZZ_CHECK(url.has_value() && url->isFileURL());
        }
    }
    TypedURL::navigation(text, std::nullopt, false);
    if (auto pinned = TypedURL::pinnedDestination(text)) {
        const auto url = URL::parse(*pinned);
        FUZZ_CHECK(url.has_value() && url->scheme().has_value());
    }
    if (auto file = FileTabAddress::fromURL(text)) FUZZ_CHECK(FileTabAddress::fromURL(file->url()) == file);
    if (auto task = TaskAddress::fromURL(text)) FUZZ_CHECK(TaskAddress::fromURL(task->url()) == task);
    MobileTaskLife::isOwnPage(text);
    return 0;
}
