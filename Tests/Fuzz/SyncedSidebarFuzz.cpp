// What the phone reads from other devices: the desktop's synced sidebar, read leniently, and
// a phone's pin request file, read strictly. Neither fails on bad text, every walk over what
// was read ends, and what reads writes back as text that reads the same.
#include "MorvaneCore/MobileSpaces/MobilePinMenu.h"
#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "MorvaneCore/MobileSpaces/PhonePins.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto pins = PhonePins::decode(text)) {
        FUZZ_CHECK(PhonePins::decode(pins->encode()) == *pins);
    }
    const auto document = MobileSpaces::document(text);
    if (!document) return 0;
    FUZZ_CHECK(!document->defaultProfileName);
    FUZZ_CHECK(MobileSpaces::document(document->encode()) == *document);
    std::unordered_set<UUID> open;
    for (const auto& item : document->items)
        if (item.isFolder()) open.insert(item.id);
    FUZZ_CHECK(MobileSpaces::spaces(*document, open).size() <= document->spaces.size());
    MobileSpaces::tabsWithPlace(*document);
    if (auto menu = MobilePinMenu::menu("https://example.com/", *document)) FUZZ_CHECK(!menu->spaces.empty());
    if (!document->spaces.empty()) {
        const PhonePins::Request pin =
            PhonePins::Request::pin(UUID::random(), "https://example.com/", "", document->spaces[0].id, std::nullopt, Date{});
        const auto plan = PhonePins::plan({pin}, *document, {}, Date{});
        FUZZ_CHECK(plan.handled.size() == 1);
    }
    return 0;
}
