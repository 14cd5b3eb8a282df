/*
 * Checks that a device id is a repeatable hash that doesn't show the machine id behind it, and
 * that a machine id is accepted from a file only when well formed. Seeds come from SettingsSync
 * and go through deviceID; machineID then reads one temporary file, rewritten for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MorvaneCore/Sync/SettingsSync.h"
#include "MorvaneKit/Sync/DeviceIdentity.h"

using namespace morvane;

TEST(DeviceIdentity, TheIdIsAOneWayHashOfTheSeed) {
    // The fixed digest pins the algorithm; the checks below would also pass with another hash of
    // 64 digits.
    EXPECT_EQ(DeviceIdentity::deviceID("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string seed = SettingsSync::deviceSeed("0123456789abcdef0123456789abcdef", 1000);
    const std::string id = DeviceIdentity::deviceID(seed);
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, DeviceIdentity::deviceID(seed));
    EXPECT_NE(id, DeviceIdentity::deviceID(SettingsSync::legacyDeviceSeed("0123456789abcdef0123456789abcdef")));

    const auto dir = std::filesystem::temp_directory_path() / ("device-identity-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{{"0123456789abcdef0123456789abcdef\n", "0123456789abcdef0123456789abcdef"},
                                           {"short\n", std::nullopt},
                                           {"0123456789abcdef0123456789abcdeg\n", std::nullopt},
                                           {"", std::nullopt}}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // machineID reads it.
        std::ofstream((dir / "machine-id").string()) << c.text;
        EXPECT_EQ(DeviceIdentity::machineID((dir / "machine-id").string()), c.expected) << c.text;
    }
    EXPECT_EQ(DeviceIdentity::machineID((dir / "missing").string()), std::nullopt);
    std::filesystem::remove_all(dir);
}
