// The desktop and phone settings records and the key-binding document, as they arrive from the
// sync folder: a text that reads writes back as one that reads the same, and the search and
// site rules take any text.
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Settings/MobileSettings.h"
#include "MorvaneCore/Settings/SettingsIndex.h"
#include "MorvaneCore/Shortcuts/KeyBindingOverrides.h"
#include "MorvaneCore/Shortcuts/ShortcutSearch.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

template <class Record, class Decode, class Encode>
void roundTrips(std::string_view text, Decode decode, Encode encode) {
    auto record = decode(text);
    if (!record) {
        FUZZ_CHECK(!record.error().empty());
        return;
    }
    auto again = decode(encode(*record));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    roundTrips<AppSettings>(text, [](std::string_view t) { return AppSettings::decode(t); },
                            [](const AppSettings& s) { return s.encode(); });
    roundTrips<MobileSettings>(text, [](std::string_view t) { return MobileSettings::decode(t); },
                               [](const MobileSettings& s) { return s.toJSON().dump(); });
    roundTrips<KeyBindingOverrides>(text, [](std::string_view t) { return KeyBindingOverrides::decode(t); },
                                    [](const KeyBindingOverrides& o) { return o.toJSON().dump(); });
    if (size < 256) {
        FUZZ_CHECK(SettingsIndex::search(text, 5).size() <= 5);
        ShortcutSearch::chord(text);
        AppSettings settings;
        settings.toggleDeveloperMode(text);
        settings.toggleAutoPictureInPicture(text);
        if (auto key = AppSettings::siteKey(text)) FUZZ_CHECK(key->size() <= text.size());
    }
    return 0;
}
