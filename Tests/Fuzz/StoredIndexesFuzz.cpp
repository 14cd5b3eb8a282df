// A chat's stored indexes of made and attached files: what reads is written back as an index that
// reads and writes the same bytes again, and every path built from a stored name stays inside the
// chat's folder.
#include <filesystem>
#include <string>

#include "MorvaneCore/Chats/MobileAttachedFiles.h"
#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

bool staysInside(const std::string& relative) {
    const std::filesystem::path path(relative);
    if (relative.empty() || path.is_absolute()) return false;
    for (const auto& part : path)
        if (!FileTabs::isSinglePathComponent(part.string())) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    if (auto made = MobileMadeFiles::decode(bytes)) {
        for (const auto& file : made->files()) {
            FUZZ_CHECK(FileTabs::isSinglePathComponent(file.name));
            for (const auto& version : file.versions) FUZZ_CHECK(staysInside(file.relativePath(version)));
        }
        for (const auto& item : made->filesToSave()) FUZZ_CHECK(FileTabs::isSinglePathComponent(item.name));
        const std::string written = made->encoded();
        const auto again = MobileMadeFiles::decode(written);
        FUZZ_CHECK(again.has_value() && again->encoded() == written);
    }
    if (auto attached = MobileAttachedFiles::decode(bytes)) {
        for (const auto& entry : attached->files) FUZZ_CHECK(staysInside(entry.relativePath()));
        const std::string written = attached->encoded();
        const auto again = MobileAttachedFiles::decode(written);
        FUZZ_CHECK(again.has_value() && again->encoded() == written);
    }
    return 0;
}
