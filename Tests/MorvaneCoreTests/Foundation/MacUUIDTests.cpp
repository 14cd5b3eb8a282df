#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/UUID.h"

using morvane::UUID;

TEST(MacUUID, PrintsUpperCaseAndReadsBothCases) {
    auto id = UUID::fromString("3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->string(), "3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");
    EXPECT_EQ(UUID::fromString(id->string()), id);
    for (auto bad : {"", "not-a-uuid", "3F2A9C1E0B4D4E6F8A1B2C3D4E5F6A7B", "3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7G",
                     " 3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B"})
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
    auto r = UUID::random();
    EXPECT_NE(r, UUID::random());
    EXPECT_EQ(r.string()[14], '4');
}
