#pragma once
#include <string>
#include <string_view>

namespace morvane {

// The words every text uses where it names the machine the program runs on and that machine's
// own things: the texts are built from these, so none of them names another platform's.
namespace PlatformWords {

inline constexpr std::string_view platformName = "Linux";
inline constexpr std::string_view thisComputer = "this computer";
inline constexpr std::string_view thisComputerAtStart = "This computer";
inline constexpr std::string_view theComputer = "the computer";
// Where API keys are kept: the desktop's secret store.
inline constexpr std::string_view keyStore = "the keyring";
inline constexpr std::string_view systemSettings = "the system settings";
// The modifier of the program's own shortcuts, written before the key: "Ctrl+D".
inline constexpr std::string_view commandKey = "Ctrl+";
inline constexpr std::string_view fullScreenKey = "F11";

// "Ctrl+D" for the key "D".
inline std::string chord(std::string_view key) { return std::string(commandKey) + std::string(key); }

// A text written with the Mac's words, said with these: the longer phrases first.
inline std::string here(std::string_view text) {
    struct Word {
        std::string_view mac;
        std::string here;
    };
    static const Word words[] = {
        {"this Mac\u2019s Keychain", std::string(keyStore)}, {"this Mac's Keychain", std::string(keyStore)},
        {"the Keychain", std::string(keyStore)},             {"this Mac", std::string(thisComputer)},
        {"This Mac", std::string(thisComputerAtStart)},      {"the Mac", std::string(theComputer)},
        {"System Settings", std::string(systemSettings)},    {"\u2318", std::string(commandKey)},
    };
    std::string out(text);
    for (const auto& w : words)
        for (auto at = out.find(w.mac); at != std::string::npos; at = out.find(w.mac, at + w.here.size())) out.replace(at, w.mac.size(), w.here);
    return out;
}

// Words of the platform the texts were first written for; no text shown here holds one.
inline constexpr std::string_view foreignWords[] = {"Mac", "Keychain", "System Settings", "\u2318", "\u2325", "\u2303",
                                                    "iPad", "Finder", "Photos"};

}  // namespace PlatformWords

}  // namespace morvane
