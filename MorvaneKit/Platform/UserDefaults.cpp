/*
 * Keeps settings as JSON values in three layers: command-line arguments, the saved file and
 * registered defaults. A read goes through find(), which takes the first layer holding the key,
 * and the typed getters then convert what they get. The setters go through store(), which changes
 * the saved layer alone, writes the whole file, and puts the old value back if the write fails.
 * The shared instance is made either by setUpStandard() with the program's arguments or by the
 * first call to standard() without them.
 */
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneCore/Foundation/Json.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>
#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane {

namespace {

using Json = nlohmann::json;

std::unique_ptr<UserDefaults>& standardDefaults() {
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

// Bytes are stored as an object with the single key "data" holding base64 text; an object with
// further keys is not taken for bytes.
bool isData(const Json& value) {
    return value.is_object() && value.size() == 1 && value.contains("data") && value["data"].is_string();
}

// Reads a number from the start of the text and ignores what follows it: "12abc" gives 12. Text
// without a leading number, and values out of range, infinite or NaN, give nothing.
std::optional<double> numberInText(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path folder, const std::vector<std::string>& arguments)
    : folder_(std::move(folder)) {
    // When a name is given twice, the later value wins. Values stay text here and are converted by
    // the getters.
    for (auto& [name, value] : argumentPairs(arguments)) arguments_[name] = value;
    auto text = readFile(filePath());
    if (!text) return;  // no file yet
    Json parsed = parseJson(*text).value_or(Json(Json::value_t::discarded));
    // Text that does not parse and JSON that is not an object both set the flag, which makes the
    // first save() move the file aside.
    if (parsed.is_object()) persistent_ = std::move(parsed);
    else unreadableFile_ = true;
}

std::filesystem::path UserDefaults::standardFolder() {
    return std::filesystem::path(g_get_user_config_dir()) / "morvane";
}

// Replaces any existing instance, which invalidates references standard() has already returned, so
// call it before anything holds one.
void UserDefaults::setUpStandard(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    standardDefaults() = std::make_unique<UserDefaults>(standardFolder(), arguments);
}

UserDefaults& UserDefaults::standard() {
    auto& instance = standardDefaults();
    if (!instance) instance = std::make_unique<UserDefaults>(standardFolder(), std::vector<std::string>{});
    return *instance;
}

// Pairs each "-name" with the argument after it, whatever that looks like: "-a 1 x -b" gives only
// a = "1", and "-a -b 3" gives a = "-b". Words outside a pair and a last name without a value are
// skipped.
std::vector<std::pair<std::string, std::string>> UserDefaults::argumentPairs(const std::vector<std::string>& arguments) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-' || i + 1 >= arguments.size()) continue;
        pairs.emplace_back(argument.substr(1), arguments[i + 1]);
        ++i;
    }
    return pairs;
}

// The pointer leads into the layer itself, so use it before that layer changes. A stored null
// still counts as found and hides the layers below.
const Json* UserDefaults::find(std::string_view key) const {
    std::string name(key);
    for (const Json* domain : {&arguments_, &persistent_, &registered_}) {
        auto it = domain->find(name);
        if (it != domain->end()) return &*it;
    }
    return nullptr;
}

bool UserDefaults::contains(std::string_view key) const { return find(key) != nullptr; }

// Numbers and booleans are turned into text, true becoming "1"; arrays, objects and null give
// nothing.
std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number()) return fmt::format("{}", value->get<double>());
    if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
    return std::nullopt;
}

bool UserDefaults::boolean(std::string_view key) const {
    const Json* value = find(key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) {
        std::string text = value->get<std::string>();
        // "yes" and "true" count in any letter case; other text is true only if it starts with a
        // nonzero number, so "2" is true and "no" is false.
        if (g_ascii_strcasecmp(text.c_str(), "yes") == 0 || g_ascii_strcasecmp(text.c_str(), "true") == 0) return true;
        auto number = numberInText(text);
        return number && *number != 0;
    }
    return false;
}

std::int64_t UserDefaults::integer(std::string_view key) const {
    const Json* value = find(key);
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    // A number the integer cannot hold (or not a number at all) reads as 0, as unreadable text does.
    const auto held = [](double number) -> std::int64_t {
        // The limits lie just inside the 64-bit range, where the cast is defined. The fraction is
        // cut off, so 2.9 gives 2 and -2.9 gives -2.
        return number >= -9.2e18 && number <= 9.2e18 ? static_cast<std::int64_t>(number) : 0;
    };
    if (value->is_number()) return held(value->get<double>());
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) {
        if (auto number = numberInText(value->get<std::string>())) return held(*number);
    }
    return 0;
}

double UserDefaults::number(std::string_view key) const {
    const Json* value = find(key);
    if (!value) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return numberInText(value->get<std::string>()).value_or(0);
    return 0;
}

std::optional<std::string> UserDefaults::data(std::string_view key) const {
    const Json* value = find(key);
    if (!value || !isData(*value)) return std::nullopt;
    std::string encoded = (*value)["data"].get<std::string>();
    gsize length = 0;
    guchar* bytes = g_base64_decode(encoded.c_str(), &length);
    // Built with the decoded length, because the bytes may contain zeros.
    std::string out(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    return out;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const {
    const Json* value = find(key);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : *value) {
        // One element of another type rejects the whole array: ["a", 1] gives nothing, while an
        // empty array gives an empty vector.
        if (!element.is_string()) return std::nullopt;
        out.push_back(element.get<std::string>());
    }
    return out;
}

std::optional<Json> UserDefaults::object(std::string_view key) const {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    // Constructed in place so that the value is copied as a Json, without Json's implicit
    // conversions taking part in choosing the optional's constructor.
    return std::optional<Json>(std::in_place, *value);
}

std::expected<void, PlatformError> UserDefaults::setString(std::string_view key, std::string value) {
    return store(key, Json(std::move(value)));
}
std::expected<void, PlatformError> UserDefaults::setBoolean(std::string_view key, bool value) { return store(key, Json(value)); }
std::expected<void, PlatformError> UserDefaults::setInteger(std::string_view key, std::int64_t value) {
    return store(key, Json(value));
}
std::expected<void, PlatformError> UserDefaults::setNumber(std::string_view key, double value) {
    // JSON has no infinity or NaN; the library would write them as null and the number would be
    // lost.
    if (!std::isfinite(value))
        return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput, "A setting must be a finite number."));
    return store(key, Json(value));
}
std::expected<void, PlatformError> UserDefaults::setData(std::string_view key, std::string_view bytes) {
    char* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    Json value = {{"data", encoded}};
    // The Json holds its own copy of the text by now, so the encoder's buffer can go.
    g_free(encoded);
    return store(key, std::move(value));
}
std::expected<void, PlatformError> UserDefaults::setStringArray(std::string_view key, const std::vector<std::string>& value) {
    return store(key, Json(value));
}

// Removes the saved value only: afterwards a read may still find an argument or a registered
// default. A key that was not saved succeeds without writing.
std::expected<void, PlatformError> UserDefaults::remove(std::string_view key) {
    std::string name(key);
    auto it = persistent_.find(name);
    if (it == persistent_.end()) return {};
    Json before = std::move(*it);
    persistent_.erase(it);
    auto saved = save();
    if (!saved) persistent_[name] = std::move(before);
    return saved;
}

// Merges into the defaults already registered, replacing those of the same name. These values are
// not written to the file.
void UserDefaults::registerDefaults(const Json& values) {
    if (!values.is_object()) return;
    for (auto it = values.begin(); it != values.end(); ++it) registered_[it.key()] = it.value();
}

std::expected<void, PlatformError> UserDefaults::store(std::string_view key, Json value) {
    std::string name(key);
    auto it = persistent_.find(name);
    // An equal value costs no write. Numbers compare by value, so storing 1.0 over a saved 1
    // leaves the 1.
    if (it != persistent_.end() && *it == value) return {};
    std::optional<Json> before;
    // Moving out leaves the entry in place but emptied; the assignment below fills it again.
    if (it != persistent_.end()) before = std::move(*it);
    persistent_[name] = std::move(value);
    auto saved = save();
    // A value that did not reach the file is not kept either: readers see what is stored.
    if (!saved) {
        if (before) persistent_[name] = std::move(*before);
        else persistent_.erase(name);
    }
    return saved;
}

std::expected<void, PlatformError> UserDefaults::save() {
    if (unreadableFile_) {
        // Keep what could not be read rather than writing over it.
        std::error_code ec;
        auto aside = filePath();
        aside += ".unreadable";
        std::filesystem::rename(filePath(), aside, ec);
        // Cleared so that later saves do not move the newly written file aside.
        unreadableFile_ = false;
    }
    // Text that is not valid UTF-8 is written with replacement characters; the library's default
    // would throw here.
    auto written = writeFileAtomically(filePath(), persistent_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    if (!written) return std::unexpected(PlatformError::make(PlatformError::Code::io, written.error()));
    return {};
}

}  // namespace morvane
