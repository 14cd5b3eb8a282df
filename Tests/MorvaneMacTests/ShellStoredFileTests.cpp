#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneMac/Browser/MacStoredFile.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(MacStoredFile, AFileOverItsLimitIsAnErrorAndIsKeptAsideBeforeTheFirstWrite) {
    constexpr std::size_t limit = 64;
    struct Case {
        const char* label;
        std::optional<std::string> bytes;  // none: no file
        bool read;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"empty", "", true},
        {"at the limit", std::string(limit, 'x'), true},
        {"one byte over", std::string(limit + 1, 'x'), false},
    };
    for (const auto& c : cases) {
        auto folder = fs::temp_directory_path() / ("morvane-stored-" + UUID::random().string());
        fs::create_directories(folder);
        if (c.bytes) std::ofstream(folder / "list.json", std::ios::binary) << *c.bytes;
        MacStoredFile file(folder / "list.json", limit);
        auto read = file.read();
        EXPECT_EQ(read.has_value(), c.read) << c.label;
        if (c.read) {
            EXPECT_EQ(*read, *c.bytes) << c.label;
        }
        bool failed = c.bytes && !c.read;
        if (failed) {
            EXPECT_NE(file.readError().find("list.json is larger than 64 bytes."), std::string::npos) << file.readError();
        } else {
            EXPECT_EQ(file.readError(), "") << c.label;
        }

        EXPECT_TRUE(file.write("{}")) << c.label;
        EXPECT_EQ(readAll(folder / "list.json"), "{}") << c.label;
        // Only what could not be read is kept; a file read whole is the caller's to replace.
        EXPECT_EQ(fs::exists(folder / "list.json.unreadable"), failed) << c.label;
        if (failed) {
            EXPECT_EQ(readAll(folder / "list.json.unreadable"), *c.bytes) << c.label;
        }
        EXPECT_TRUE(file.write("{ }")) << c.label;
        EXPECT_FALSE(fs::exists(folder / "list.json.unreadable-2")) << c.label;
        fs::remove_all(folder);
    }
}
