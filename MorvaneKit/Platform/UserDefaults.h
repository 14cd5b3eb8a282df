#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneKit/Platform/PlatformError.h"

namespace morvane {

// Preferences in three domains, read in this order: the argument domain (`-Name value` pairs
// from the command line; never stored), the persistent domain (a JSON file, rewritten whole
// and atomically on every change) and registered fallbacks. Main thread only.
class UserDefaults {
public:
    // `folder` holds the persistent domain's "defaults.json"; `arguments` is the command line
    // without the program name.
    UserDefaults(std::filesystem::path folder, const std::vector<std::string>& arguments);

    // $XDG_CONFIG_HOME/morvane
    static std::filesystem::path standardFolder();
    // The program's own, set up once from main()'s arguments.
    static void setUpStandard(int argc, char** argv);
    static UserDefaults& standard();

    // The `-Name value` pairs of a command line; a trailing name without a value is ignored.
    static std::vector<std::pair<std::string, std::string>> argumentPairs(const std::vector<std::string>& arguments);

    bool contains(std::string_view key) const;
    // A string, or a number written as text; nothing for other kinds.
    std::optional<std::string> string(std::string_view key) const;
    // True for true, a non-zero number, or text that reads "YES"/"true" (any case) or a non-zero
    // number; false otherwise and when absent.
    bool boolean(std::string_view key) const;
    // Numbers, Booleans and numeric text; 0 otherwise.
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;
    // Bytes stored with `setData`.
    std::optional<std::string> data(std::string_view key) const;
    // A list whose every element is text.
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    // The raw value, with data as {"data": "<base64>"}.
    std::optional<nlohmann::json> object(std::string_view key) const;

    // Writes to the persistent domain; a value from the argument domain still wins when read.
    // When the file cannot be written the call fails and the value stays what it was.
    std::expected<void, PlatformError> setString(std::string_view key, std::string value);
    std::expected<void, PlatformError> setBoolean(std::string_view key, bool value);
    std::expected<void, PlatformError> setInteger(std::string_view key, std::int64_t value);
    std::expected<void, PlatformError> setNumber(std::string_view key, double value);
    std::expected<void, PlatformError> setData(std::string_view key, std::string_view bytes);
    std::expected<void, PlatformError> setStringArray(std::string_view key, const std::vector<std::string>& value);
    std::expected<void, PlatformError> remove(std::string_view key);

    // Fallbacks below both domains; never stored.
    void registerDefaults(const nlohmann::json& values);

    std::filesystem::path filePath() const { return folder_ / "defaults.json"; }

private:
    std::expected<void, PlatformError> store(std::string_view key, nlohmann::json value);
    std::expected<void, PlatformError> save();
    const nlohmann::json* find(std::string_view key) const;

    std::filesystem::path folder_;
    nlohmann::json arguments_ = nlohmann::json::object();
    nlohmann::json persistent_ = nlohmann::json::object();
    nlohmann::json registered_ = nlohmann::json::object();
    bool unreadableFile_ = false;
};

}  // namespace morvane
